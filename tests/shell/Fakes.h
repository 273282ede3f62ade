/*
 * Replaces the outer services of a shell::Vantrel, so that tests can drive its real widgets
 * without real message boxes, file dialogs or terminals. Rig owns a temporary game folder, a
 * settings store and three fakes, and start() hands them to a newly built program. A test lays out
 * files and settings first, calls start(), acts on the widgets, and then reads what the fakes
 * recorded and what was written to disk. Answers the program will ask for must be set or queued
 * before the action that asks.
 */
#pragma once

#include "BuildCommands.h"
#include "Launcher.h"
#include "Store.h"
#include "Ui.h"
#include "Vantrel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tessark::testing {

struct FakePresenter : dialogs::Presenter {
    struct Shown {
        QString text;
        dialogs::Style style;
        const QWidget* owner;
    };
    std::vector<Shown> shown;
    std::function<void()> whileShown; // runs inside the box, as the user's next actions would
    void message(QWidget* owner, const QString& text, dialogs::Style style) override
    {
        shown.push_back({ text, style, owner });
        // The exchange empties whileShown before running it, so it serves one box only; a further
        // box raised from inside the callback is recorded without running it again.
        if (auto f = std::exchange(whileShown, nullptr))
            f();
    }
    QStringList texts() const
    {
        QStringList out;
        for (const auto& s : shown)
            out << s.text;
        return out;
    }
};

struct FakeChooser : dialogs::Chooser {
    // Answers are taken from the front, one per call. A test must queue one before the dialog
    // opens, because front() on an empty deque is undefined.
    std::deque<std::optional<QString>> folders;
    std::deque<QString> files; // an empty entry stands for a cancelled dialog
    struct Asked {
        QString title, initialFolder, initialFile;
        QStringList filters;
    };
    std::vector<Asked> asked;
    std::optional<QString> chooseFolder(QWidget*, const QString& title, const QString& initialFolder) override
    {
        asked.push_back({ title, initialFolder, {}, {} });
        auto f = folders.front();
        folders.pop_front();
        return f;
    }
    QString chooseFile(QWidget*, const QString& title, const QString& folder, const QString& file,
        const QStringList& filters) override
    {
        asked.push_back({ title, folder, file, filters });
        const QString f = files.front();
        files.pop_front();
        // A cancelled dialog hands back the file the caller passed in, so a caller that passed an
        // empty name gets an empty name.
        return f.isEmpty() ? file : f;
    }
};

struct FakeLauncher : platform::Launcher {
    struct Launch {
        QString dir, script;
        bool edit;
        OnFailure onFailure = OnFailure::GoOn;
    };
    std::vector<Launch> launches;
    // Returned by both openScript and editScript, and kept for later launches until a test assigns
    // another.
    Status next;
    Status openScript(const QString& dir, const QString& script, OnFailure onFailure) override
    {
        // The launch is recorded even when next holds a failure, so launches counts attempts, not
        // successes.
        launches.push_back({ dir, script, false, onFailure });
        return next;
    }
    Status editScript(const QString& dir, const QString& script) override
    {
        launches.push_back({ dir, script, true });
        return next;
    }
    LateFailure lateFailure;
    // Kept so that a test can call it later, as a terminal dying after a good launch would.
    void reportLateFailuresTo(LateFailure report) override { lateFailure = std::move(report); }
    std::vector<QUrl> urls;
    void openUrl(const QUrl& url) override { urls.push_back(url); }
    std::vector<QString> documents;
    QString whatToInstall;
    Status documentOutcome;
    Status openDocument(const QString& file, const QString& advice) override
    {
        documents.push_back(file);
        whatToInstall = advice;
        return documentOutcome;
    }
    QStringList windows;
    bool activateWindowByTitle(const QString& prefix) override
    {
        for (const QString& w : windows)
            if (w.startsWith(prefix))
                return true;
        return false;
    }
    struct Run {
        QString program;
        QStringList args;
        QString dir, out;
    };
    std::vector<Run> runs;
    QByteArray output; // what the run writes into its output file
    void runAndWait(
        const QString& program, const QStringList& args, const QString& dir, const QString& out) override
    {
        runs.push_back({ program, args, dir, out });
        QFile f(out);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(output);
    }
};

// A game folder with baseq3/maps, a store file and the program, all in a temporary folder.
struct Rig {
    // Members are destroyed in reverse order: app goes first, while the launcher it unregisters
    // from still exists, and the folder is removed last.
    QTemporaryDir dir;
    QString game; // ends with "/"
    QString maps;
    std::unique_ptr<settings::Store> store;
    FakePresenter presenter;
    FakeChooser chooser;
    FakeLauncher launcher;
    int ended = 0;
    bool trayAvailable = true;
    // Handed over by start(), so set this and findInstalled before it; trayAvailable is read
    // through a lambda and may change later.
    QString programFolder;
    std::function<platform::Proposal()> findInstalled;
    std::unique_ptr<shell::Vantrel> app;

    Rig()
    {
        game = dir.filePath("quake3") + "/";
        maps = game + "baseq3/maps";
        QDir().mkpath(maps);
        store = std::make_unique<settings::Store>(dir.filePath("Orvane.ini"));
    }
    void touch(const QString& path) const
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
    }
    // Writes straight to the store, so it belongs before start(), as in BuildRig.
    void seedPaths(const char* version = "1.4")
    {
        store->saveSetting("MAIN", "Quake3path", game);
        store->saveSetting("MAIN", "Version", version);
        store->saveSetting("MAIN", "Q3map.exe", game + "q3map.exe");
        store->saveSetting("MAIN", "Bspc.exe", game + "bspc.exe");
    }
    shell::Vantrel& start(bool automation = false)
    {
        app = std::make_unique<shell::Vantrel>(shell::Services { *store, launcher, presenter, chooser,
            [this] { ++ended; }, [this] { return trayAvailable; }, programFolder, findInstalled });
        app->start(automation);
        return *app;
    }
    QString stored(const char* section, const char* key) const
    {
        // The fallback text lets a test tell a key that was never saved from one saved with an
        // empty value.
        return store->getSetting(section, key, "<absent>");
    }
    bool settingsDialogShown() const
    {
        const QWidget* window = app->windows().pathsDialog().parentWidget();
        return window && window->isVisible();
    }
    bool mainShown() const { return app->windows().mainWindowChild().isVisible(); }
};

} // namespace tessark::testing
