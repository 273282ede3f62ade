#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QMessageBox;
class QWidget;

namespace tessark::dialogs {

// Message box styles: 48 shows the exclamation icon, 0 none; both have one OK button and the
// program's title "Vantrel".
enum class Style { Plain = 0, Exclamation = 48 };

// Shows the program's message boxes as QMessageBoxes; tests give a fake that records them.
//
// A box that waits runs its own event loop, in which the editor link's calls would be served in
// the middle of whatever showed the box. So the editor link never waits on a box: its boxes are
// posted, one at a time, a box like one already waiting folded into it, and the calls that act
// on the windows wait for the end of any box's loop (whenNoBoxLoop).
class Presenter {
public:
    Presenter();
    virtual ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // Shows a box and returns once the user closed it; while a Deferral lives, posts it instead.
    virtual void message(QWidget* owner, const QString& text, Style style);
    // Shows a box without waiting for it; `closed` runs once the user closed the box that shows it.
    void post(const QString& text, Style style, std::function<void()> closed = {});
    // Posted boxes not closed yet (shown or waiting their turn).
    int posted() const;

    bool inBoxLoop() const { return m_loopDepth > 0; }
    // Runs `action` now, or, while a box's loop runs (or earlier actions still wait), once it has
    // ended, in the order asked.
    void whenNoBoxLoop(std::function<void()> action);

    // While one lives, message() does not wait: the editor link's commands show boxes this way.
    class Deferral {
    public:
        explicit Deferral(Presenter& presenter);
        ~Deferral();
        Deferral(const Deferral&) = delete;
        Deferral& operator=(const Deferral&) = delete;

    private:
        Presenter& m_presenter;
    };

protected:
    // Shows a box and returns once it was closed.
    virtual void showAndWait(QWidget* owner, const QString& text, Style style);
    // Shows a box and returns at once; `closed` must run when the user closed it.
    virtual void showOpen(const QString& text, Style style, std::function<void()> closed);

private:
    struct Box {
        QString text;
        Style style;
        std::vector<std::function<void()>> closed;
    };
    void showNext();
    void boxClosed();
    void loopEnded();
    void runWaiting();

    QObject m_context; // queued calls and box signals end with the presenter
    int m_loopDepth = 0;
    int m_deferred = 0;
    std::deque<Box> m_waiting;
    std::optional<Box> m_shown;
    QPointer<QMessageBox> m_box;
    std::deque<std::function<void()>> m_actions;
    bool m_runScheduled = false;
};

} // namespace tessark::dialogs
