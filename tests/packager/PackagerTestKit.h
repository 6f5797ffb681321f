#pragma once
// A sandbox for the package, merge and definition tests: a game folder and a
// program folder side by side in a temporary folder, with a folder "outside"
// next to them that no command may touch, and the message API and message
// boxes recorded (questions answered from a script).

#include "core/AppHooks.h"
#include "core/LIB_Vantrel.h"
#include "core/Pac_Helper.h"
#include "library/TGLFile.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>

#include <functional>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>
#include <utility>
#include <vector>

namespace packtest {

struct ScriptedPac : PacWindows {
    QStringList said;     // "Kind: text"
    QStringList asked;    // question texts
    QStringList answers;  // answered in order; the empty text when used up
    void messageBox(const QString& text, const QString& kind) override { said << kind + QStringLiteral(": ") + text; }
    std::vector<PacFirst> firsts;  // each question's button that had the keyboard
    void questionBox(const QString& text, Layout, PacFirst first) override
    {
        asked << text;
        firsts.push_back(first);
        PAC().Pac_Answer = answers.isEmpty() ? QString() : answers.takeFirst();
    }
    void enableQuestionButtons() override {}
    void setPumpEnabled(bool) override {}
    void showAssistantWindow() override {}
    double assistantWindowWidth() const override { return 3000; }
    QString bubbleText() const override { return {}; }
    void hideBubble() override {}
    void endProgram() override {}
};

struct RecordingBoxes : MessageBoxes {
    QStringList shown;
    std::function<void()> onShow;  // run while a box is up
    void show(const QString& text, const QString&, Icon) override
    {
        shown << text;
        if (onShow)
            onShow();
    }
};

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file, folder and link under Root with its bytes or its target, and
// its permissions, to show that a refused command changed nothing.
inline QMap<QString, QByteArray> snapshot(const QString& root)
{
    QMap<QString, QByteArray> all;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString key = path.mid(root.size());
        if (info.isSymLink())
            all[key] = "link -> " + info.symLinkTarget().toUtf8();
        else if (info.isDir())
            all[key] = "dir";
        else
            all[key] = QByteArray::number(int(info.permissions()), 16) + ' ' + readFile(path);
    }
    return all;
}

// The header box as the format lays it out, built here by hand.
inline QByteArray handHeader(const QByteArray& date)
{
    const QByteArray edge = QByteArray(87, '#') + "\r\n";
    return edge + "#  Bridge Commander Vantrel" + QByteArray(59, ' ') + "#\r\n" + "#  Created by Vantrel BETA v4.4"
           + QByteArray(55, ' ') + "#\r\n" + "#  Date: " + date + QByteArray(68, ' ') + "#\r\n" + edge + "\r\n";
}

// A package put together byte by byte: header, entries, ";", blocks.
inline QByteArray craftPackage(const QList<QByteArray>& entries, const QList<QByteArray>& blocks)
{
    QByteArray bytes = handHeader("1/2/2024");
    for (const QByteArray& e : entries)
        bytes += e + "\r\n";
    bytes += ";\r\n";
    for (const QByteArray& b : blocks)
        bytes += b + "\r\n===Next File===\r\n";
    return bytes;
}

struct Entry3 {
    QString name, data, media;
    friend bool operator==(const Entry3& a, const Entry3& b)
    {
        return a.name == b.name && a.data == b.data && a.media == b.media;
    }
    friend void PrintTo(const Entry3& e, std::ostream* os)
    {
        *os << "{" << e.name.toStdString() << " | " << e.data.toStdString() << " | " << e.media.toStdString() << "}";
    }
};

// A TGL table written by the library, and its entries read back.
inline void writeTable(const QString& path, const std::vector<Entry3>& entries)
{
    QDir().mkpath(QFileInfo(path).path());
    TGLFile file;
    file.setFilename(path);
    for (const Entry3& e : entries)
        file.Strings()->Add(e.name, e.data, e.media);
    file.Update(path, true);
}

inline std::vector<Entry3> readTable(const QString& path)
{
    TGLFile file;
    file.setFilename(path);
    file.Load();
    std::vector<Entry3> out;
    for (const auto& e : *file.Strings())
        out.push_back({e->Name(), e->Data(), e->MediaFilename()});
    return out;
}

// The sandbox: Game (with stbc.exe), Program (with Orvixs, ShipTGLs, QBMenus)
// and Outside (a sentinel file) under one temporary root.
class Sandbox : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString root, game, program, outside;
    ScriptedPac pac;
    RecordingBoxes boxes;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        game = root + QStringLiteral("/game");
        program = root + QStringLiteral("/pf");
        outside = root + QStringLiteral("/outside");
        ASSERT_TRUE(writeFile(game + QStringLiteral("/stbc.exe"), QByteArray()));
        for (const char* sub : {"/Orvixs", "/ShipTGLs", "/QBMenus", "/Sfx"})
            ASSERT_TRUE(QDir().mkpath(program + QLatin1String(sub)));
        ASSERT_TRUE(writeFile(outside + QStringLiteral("/secret.txt"), "outside"));
        LIB() = {};
        PAC() = {};
        LIB().GamePath = game;
        LIB().AppVersion = QStringLiteral("BETA v4.4");
        SetProgramFolder(program);
        Pac_SetWindows(&pac);
        AppHooks::setMessageBoxes(&boxes);
    }

    void TearDown() override
    {
        AppHooks::setMessageBoxes(nullptr);
        Pac_SetWindows(nullptr);
        SetProgramFolder(QString());
        LIB() = {};
        PAC() = {};
    }

    QString gameFile(const QString& rel) const { return game + rel; }
    QString programFile(const QString& rel) const { return program + rel; }
};

}  // namespace packtest
