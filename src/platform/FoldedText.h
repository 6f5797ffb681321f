#pragma once
// Names compared as Windows compares them, without regard to case: by their
// full Unicode case folding. A name in ASCII, nearly every one, folds unit by
// unit without the folded text being made.

#include <QStringList>
#include <QStringView>

#include <cstddef>

namespace platform {

// The hash of a name's folded form.
std::size_t foldedHash(QStringView name);
// True when two names fold to the same text.
bool foldedEqual(QStringView a, QStringView b);

// The order of names in lists: letters without regard to case, then (for
// names equal but for case) by character code, so the order is total and
// the same on every system.
bool nameOrderLess(const QString& a, const QString& b);
void sortNameOrder(QStringList& names);

// For hashed containers keyed by names (lookups by QStringView).
struct FoldedTextHash {
    using is_transparent = void;
    std::size_t operator()(QStringView name) const { return foldedHash(name); }
};
struct FoldedTextEqual {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const { return foldedEqual(a, b); }
};

}  // namespace platform
