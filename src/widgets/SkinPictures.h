#pragma once
// Filling a skinned screen's image controls with the bitmaps of the program
// folder's "\Gfx\", so that the look can be changed by replacing them. Each
// picture is put in on its own: a missing or unreadable file, or a control
// that is not there, skips that one picture and the control keeps what it
// showed. Each screen's skin loader is a list of these calls.

#include "widgets/SkinChrome.h"

#include <iterator>

namespace skin {

inline void putPicture(SkinImage* image, const QString& file)
{
    if (image)
        image->setPicture(file);
}

// Element I of a control array; nullptr for one that does not exist.
template <typename Images>
SkinImage* element(const Images& images, std::size_t i)
{
    return i < std::size(images) ? images[i] : nullptr;
}

// Elements First..Last of a control array, in order.
template <typename Images>
void putPictures(const Images& images, std::size_t first, std::size_t last, const QString& file)
{
    for (std::size_t i = first; i <= last; ++i)
        putPicture(element(images, i), file);
}

// The end caps of a row: each element of the left array with the same
// element of the right one.
template <typename Images>
void putEndCaps(const Images& left, const Images& right, std::size_t first, std::size_t last)
{
    for (std::size_t i = first; i <= last; ++i) {
        putPicture(element(left, i), QStringLiteral("BorderLeft.bmp"));
        putPicture(element(right, i), QStringLiteral("BorderRight.bmp"));
    }
}

}  // namespace skin
