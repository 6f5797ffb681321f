/*
 * Checks TGLStrings, a table of entries kept in insertion order and found by a case-folded key.
 * Add fills blank data and media, refuses blank names and keys, and quietly skips duplicates.
 * Positions start at 1, and removing an entry moves later ones up. The last two tests replay adds,
 * removals, takes and reads by position against a plain list model, which must give the same
 * answers at every check.
 */
#include "library/ErrorObject.h"
#include "library/TGLStrings.h"
#include "TglTestUtil.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tgltest;

TEST(TGLStrings, AddFillsBlankDataAndMedia)
{
    const struct {
        QString data, media;
        const char* storedData;
        const char* storedMedia;
    } cases[] = {
        {"", "", " ", "Galaxy.wav"},
        {"   ", "  ", " ", "Galaxy.wav"},
        {"A ship", "g.wav", "A ship", "g.wav"},
        {"\t", " x ", "\t", " x "},  // only the space counts as blank
    };
    for (const auto& c : cases) {
        TGLStrings t;
        // Add hands back the entry it stored, which must also be the first item.
        const auto e = t.Add("Galaxy", c.data, c.media);
        ASSERT_TRUE(e);
        EXPECT_EQ(u8(e->Name()), "Galaxy");
        EXPECT_EQ(u8(e->Data()), c.storedData);
        EXPECT_EQ(u8(e->MediaFilename()), c.storedMedia);
        EXPECT_EQ(t.Item(1), e);
    }
    TGLStrings t;
    EXPECT_EQ(u8(t.Add(" Galaxy ", "", "")->MediaFilename()), " Galaxy .wav");  // the name as passed
}

TEST(TGLStrings, AddRefusesABlankNameOrKey)
{
    TGLStrings t;
    t.Add("Galaxy", "x", "y");
    const struct {
        QString name;
        std::optional<QString> key;
        const char* description;
    } cases[] = {
        {"", std::nullopt, "The TGL string's Name parameter cannot be blank.  Add failed."},
        {"   ", std::nullopt, "The TGL string's Name parameter cannot be blank.  Add failed."},
        {"", QString("k"), "The TGL string's Name parameter cannot be blank.  Add failed."},
        {"Sovereign", QString(""), "The Key parameter may not be a blank string.  Add failed."},
        {"Sovereign", QString("  "), "The Key parameter may not be a blank string.  Add failed."},
    };
    // A refused Add throws ApplicationError from TGLStrings.Add and leaves the table at its one
    // entry. The name is checked before the key, so a blank name with a key still gives the name
    // message.
    for (const auto& c : cases) {
        try {
            t.Add(c.name, "d", "m", c.key);
            ADD_FAILURE() << "no error for '" << u8(c.name) << "'";
        } catch (const ErrorObject& e) {
            EXPECT_EQ(e.number(), ErrorObject::ApplicationError);
            EXPECT_EQ(u8(e.source()), "TGLStrings.Add");
            EXPECT_EQ(u8(e.description()), c.description);
        }
        EXPECT_EQ(t.Count(), 1);
    }
}

TEST(TGLStrings, ADuplicateKeyAddsNothingAndRaisesNothing)
{
    TGLStrings t;
    const auto first = t.Add("Galaxy", "first", "a.wav");
    // GALAXY folds to the same key as Galaxy, so the table keeps the first entry unchanged.
    const auto second = t.Add("GALAXY", "second", "b.wav");
    EXPECT_EQ(t.Count(), 1);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);  // the new entry, in no table
    EXPECT_EQ(u8(second->Data()), "second");
    EXPECT_EQ(t.Lookup("galaxy"), first);
    EXPECT_EQ(u8(t.Lookup("galaxy")->Data()), "first");
    // Folding is one rule for every operation, beyond ASCII too.
    t.Add(QString::fromUtf8("Ärger"), "x", "y");
    EXPECT_TRUE(t.Lookup(QString::fromUtf8("äRGER")));
    t.Add(QString::fromUtf8("äRGER"), "z", "z");
    EXPECT_EQ(t.Count(), 2);
    // Remove folds its key too, so an uppercase spelling removes the entry added in lowercase.
    t.Remove(QString::fromUtf8("ÄRGER"));
    EXPECT_EQ(t.Count(), 1);
}

TEST(TGLStrings, AnExplicitKeyIsTheKey)
{
    TGLStrings t;
    // An explicit key replaces the name for lookup, while the name is kept as given.
    const auto e = t.Add("Name", "d", "m", QString("Key"));
    EXPECT_EQ(t.Lookup("KEY"), e);
    EXPECT_FALSE(t.Lookup("Name"));
    EXPECT_EQ(u8(e->Name()), "Name");
}

TEST(TGLStrings, ItemLookupAndRemoveByPositionAndKey)
{
    TGLStrings t;
    for (const char* n : {"One", "Two", "Three", "Four"})
        t.Add(n, "", "");
    // Reading outside 1 to Count or by a missing key gives an empty entry rather than an error,
    // unlike Remove.
    EXPECT_FALSE(t.Item(0));
    EXPECT_FALSE(t.Item(t.Count() + 1));
    EXPECT_FALSE(t.Item("Five"));
    EXPECT_FALSE(t.Lookup("Five"));
    EXPECT_EQ(u8(t.Item(2)->Name()), "Two");
    EXPECT_EQ(u8(t.Item("tWO")->Name()), "Two");

    t.Remove("TWO");
    EXPECT_EQ(t.Count(), 3);
    // Later entries move up; their keys still find them.
    EXPECT_EQ(u8(t.Item(2)->Name()), "Three");
    EXPECT_EQ(t.Lookup("four"), t.Item(3));
    t.Remove(1);
    EXPECT_EQ(u8(t.Item(1)->Name()), "Three");
    EXPECT_EQ(t.Lookup("Three"), t.Item(1));
    EXPECT_FALSE(t.Lookup("One"));
    t.Add("One", "", "");  // a removed key is free again
    EXPECT_EQ(u8(t.Item(3)->Name()), "One");

    QStringList order;
    // Iteration follows positions, so it lists entries in insertion order minus the removed ones.
    for (const auto& e : t)
        order << e->Name();
    EXPECT_EQ(u8(order.join(',')), "Three,Four,One");
}

TEST(TGLStrings, RemoveOfSomethingAbsentRaisesTheCollectionError)
{
    TGLStrings t;
    t.Add("One", "", "");
    const struct {
        std::function<void()> op;
        qint32 number;
    } cases[] = {
        {[&] { t.Remove("Missing"); }, ErrorObject::InvalidArgument},
        {[&] { t.Remove(0); }, ErrorObject::SubscriptOutOfRange},
        {[&] { t.Remove(2); }, ErrorObject::SubscriptOutOfRange},
        {[&] { t.Remove(-1); }, ErrorObject::SubscriptOutOfRange},
    };
    for (const auto& c : cases) {
        try {
            c.op();
            ADD_FAILURE() << "no error";
        } catch (const ErrorObject& e) {
            EXPECT_EQ(e.number(), c.number);
        }
    }
    EXPECT_EQ(t.Count(), 1);
}

TEST(TGLStrings, ClearEmptiesTheTable)
{
    TGLStrings t;
    for (const char* n : {"a", "b", "c"})
        t.Add(n, "", "");
    t.Clear();
    EXPECT_EQ(t.Count(), 0);
    EXPECT_FALSE(t.Lookup("a"));
    // An emptied table has no entries to iterate, and its keys are free for new adds.
    EXPECT_TRUE(t.begin() == t.end());
    t.Add("a", "", "");
    EXPECT_EQ(t.Count(), 1);
}

// Removals leave their slots empty until positions are needed; whatever the
// order of adds, removals, look-ups and reads by position, the table must
// answer as a plain list searched from the front would.
namespace {

// The reference the table is checked against: rows in order, each with its folded key, searched
// linearly from the front.
struct Model {
    QList<QPair<QString, QString>> rows;  // case-folded key, text

    qsizetype find(const QString& key) const
    {
        // The stored keys are folded when rows are added, so folding the probe alone is enough for
        // a match.
        const QString folded = key.toCaseFolded();
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (rows[i].first == folded)
                return i;
        return -1;
    }
    void add(const QString& key, const QString& text)
    {
        // A duplicate key is ignored, as Add ignores it.
        if (find(key) < 0)
            rows.append({key.toCaseFolded(), text});
    }
};

// Compares every answer the table gives with the model's.
void expectSame(const TGLStrings& t, const Model& m, const QStringList& probes, const std::string& where)
{
    // ASSERT rather than EXPECT, because the rows are read by index below and would run out of
    // range on a size mismatch.
    ASSERT_EQ(t.Count(), m.rows.size()) << where;
    for (const QString& key : probes) {
        const qsizetype i = m.find(key);
        const auto e = t.Lookup(key);
        ASSERT_EQ(bool(e), i >= 0) << where << " key " << u8(key);
        if (e) {
            EXPECT_EQ(u8(e->Data()), u8(m.rows[i].second)) << where << " key " << u8(key);
        }
    }
    QStringList seen, wanted;
    for (const auto& e : t)
        seen << e->Data();
    for (qsizetype i = 0; i < m.rows.size(); ++i) {
        wanted << m.rows[i].second;
        // Model row i stands at table position i + 1.
        EXPECT_EQ(u8(t.Item(qint32(i + 1))->Data()), u8(m.rows[i].second)) << where;
    }
    EXPECT_EQ(u8(seen.join(',')), u8(wanted.join(','))) << where;
}

}  // namespace

TEST(TGLStrings, RemovalsInAnyOrderAnswerAsAPlainList)
{
    // "+k" adds k (its text: k and the step), "-k" removes by key, "<k"
    // takes k out (and answers it, or nothing), "#n" removes position n,
    // "?" compares everything with the model.
    const QString kelvin = QString(QChar(0x212A)) + "elvin";  // folds to "kelvin"
    const struct {
        const char* name;
        QStringList steps;
    } cases[] = {
        {"remove the last, then add it again", {"+a", "+b", "+c", "-C", "?", "+c", "?"}},
        {"remove every other, then read by position", {"+a", "+b", "+c", "+d", "+e", "-b", "-d", "?", "#2", "?"}},
        {"remove the first, read, remove again", {"+a", "+b", "+c", "-a", "?", "-b", "?", "+A", "+a", "?"}},
        {"a duplicate after a removal", {"+Galaxy", "-GALAXY", "+galaxy", "+GALAXY", "?"}},
        {"remove all, then add", {"+x", "+y", "-y", "-x", "?", "+y", "?"}},
        {"folding beyond ASCII", {"+kelvin", "-" + kelvin, "?", "+" + kelvin, "+KELVIN", "?", "+Ärger", "-äRGER", "?"}},
        {"positions after look-ups only", {"+a", "+b", "+c", "-b", "+d", "-a", "#1", "?"}},
        {"take what is there and what is not", {"+a", "+b", "+c", "<B", "?", "<b", "<z", "?", "+b", "<A", "#1", "?"}},
    };
    for (const auto& c : cases) {
        TGLStrings t;
        Model m;
        QStringList probes;
        int step = 0;
        for (const QString& s : c.steps) {
            // The first character picks the step and the rest is its argument. A "?" step has an
            // empty argument and adds no probe.
            const QString key = s.mid(1);
            const std::string where = std::string(c.name) + ", step " + std::to_string(++step);
            // Each key is probed as written and in uppercase, so folded look-ups are checked at
            // every comparison.
            if (!key.isEmpty())
                probes << key << key.toUpper();
            if (s[0] == '+') {
                // Adding the step number makes a re-added key's text differ from the one it had
                // before, so a stale entry would show.
                const QString text = key + QString::number(step);
                t.Add(key, text, "m.wav");
                m.add(key, text);
            } else if (s[0] == '-') {
                t.Remove(key);
                // These steps only remove keys that are present, so find never returns -1 here.
                m.rows.removeAt(m.find(key));
            } else if (s[0] == '<') {
                // Take removes an entry and hands it back, or hands back an empty entry when the
                // key is absent.
                const auto taken = t.Take(key);
                const qsizetype i = m.find(key);
                ASSERT_EQ(bool(taken), i >= 0) << where;
                if (taken) {
                    EXPECT_EQ(u8(taken->Data()), u8(m.rows[i].second)) << where;
                    m.rows.removeAt(i);
                }
            } else if (s[0] == '#') {
                // The argument is a 1-based position, hence the -1 for the model's index.
                t.Remove(key.toInt());
                m.rows.removeAt(key.toInt() - 1);
            } else {
                expectSame(t, m, probes, where);
            }
        }
        expectSame(t, m, probes, c.name);
    }
}

TEST(TGLStrings, ManyRemovalsAmongManyEntriesAnswerAsAPlainList)
{
    // Enough entries that the index grows and its runs of cells cross,
    // removed in a scattered order with adds between, as a merge does.
    TGLStrings t;
    Model m;
    QStringList probes;
    // A fixed seed makes every run replay the same sequence. next is a linear congruential step
    // that uses the bits above the lowest eight.
    quint32 seed = 12345;
    auto next = [&seed](quint32 bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % bound;
    };
    for (int round = 0; round < 4000; ++round) {
        // Keys come from 600 ship numbers, half of them with a suffix, so repeats and re-adds
        // happen often.
        const QString key = QString("Ship%1%2").arg(next(600)).arg(next(2) ? " Description" : "");
        if (round % 500 == 0)
            probes << key;
        // Roughly one round in three removes a key that is present. Every other round adds, which
        // skips a key already there.
        if (next(3) == 0 && m.find(key) >= 0) {
            // Removing by the lowercase key exercises case folding on removal.
            t.Remove(key.toLower());
            m.rows.removeAt(m.find(key));
        } else {
            t.Add(key, QString::number(round), "");
            m.add(key, QString::number(round));
        }
        // Every 1000 rounds the check probes all present keys, plus the sampled ones that may
        // since have been removed. The probes are then reset.
        if (round % 1000 == 999) {
            for (const auto& row : m.rows)
                probes << row.first;
            expectSame(t, m, probes, "round " + std::to_string(round));
            probes.clear();
        }
    }
}
