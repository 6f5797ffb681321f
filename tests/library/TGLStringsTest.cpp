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
    t.Remove(QString::fromUtf8("ÄRGER"));
    EXPECT_EQ(t.Count(), 1);
}

TEST(TGLStrings, AnExplicitKeyIsTheKey)
{
    TGLStrings t;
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
    EXPECT_TRUE(t.begin() == t.end());
    t.Add("a", "", "");
    EXPECT_EQ(t.Count(), 1);
}
