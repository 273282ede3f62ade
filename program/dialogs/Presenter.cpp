/*
 * Shows message boxes in two ways: message() blocks in a box's own event loop, while post() queues
 * boxes that open one at a time without blocking. m_loopDepth counts the blocking loops; while it
 * is above zero, no posted box is opened and actions given to whenNoBoxLoop are held. When the
 * last loop ends, one queued call runs the held actions and then opens the next box.
 */
#include "dialogs/Presenter.h"

#include <QMessageBox>

namespace tessark::dialogs {

namespace {

const QString kTitle = QStringLiteral("Vantrel");

} // namespace

Presenter::Presenter() = default;

Presenter::~Presenter()
{
    // Its callbacks belong to objects that are going too.
    delete m_box.data();
}

void Presenter::message(QWidget* owner, const QString& text, Style style)
{
    // A posted box has no owner window, so `owner` is dropped here.
    if (m_deferred > 0) {
        post(text, style);
        return;
    }
    // Counts in a destructor, so the depth is restored however showAndWait is left. Loops can
    // nest; only the outermost one calls loopEnded.
    struct Loop {
        Presenter& p;
        explicit Loop(Presenter& presenter)
            : p(presenter)
        {
            ++p.m_loopDepth;
        }
        ~Loop()
        {
            if (--p.m_loopDepth == 0)
                p.loopEnded();
        }
    } loop(*this);
    showAndWait(owner, text, style);
}

void Presenter::post(const QString& text, Style style, std::function<void()> closed)
{
    const auto same = [&](const Box& b) { return b.text == text && b.style == style; };
    Box* into = m_shown && same(*m_shown) ? &*m_shown : nullptr;
    for (auto it = m_waiting.begin(); !into && it != m_waiting.end(); ++it)
        if (same(*it))
            into = &*it;
    if (into) {
        if (closed)
            into->closed.push_back(std::move(closed));
        return;
    }
    Box box { text, style, {} };
    if (closed)
        box.closed.push_back(std::move(closed));
    m_waiting.push_back(std::move(box));
    showNext();
}

int Presenter::posted() const
{
    return int(m_waiting.size()) + (m_shown ? 1 : 0);
}

void Presenter::showNext()
{
    if (m_shown || m_waiting.empty() || inBoxLoop())
        return;
    // Set before showOpen, so that a post() made meanwhile queues up behind this box.
    m_shown = std::move(m_waiting.front());
    m_waiting.pop_front();
    showOpen(m_shown->text, m_shown->style, [this] { boxClosed(); });
}

void Presenter::boxClosed()
{
    if (!m_shown)
        return;
    // The callbacks are taken out and m_shown is cleared before they run. A callback that posts
    // the same text then gets a new box instead of being folded into the closed one.
    const std::vector<std::function<void()>> closed = std::move(m_shown->closed);
    m_shown.reset();
    for (const auto& f : closed)
        f();
    showNext();
}

void Presenter::whenNoBoxLoop(std::function<void()> action)
{
    if (!inBoxLoop() && m_actions.empty()) {
        action();
        return;
    }
    m_actions.push_back(std::move(action));
}

void Presenter::loopEnded()
{
    // From the event loop, not from inside the code that showed the box.
    if (m_runScheduled || (m_actions.empty() && m_waiting.empty()))
        return;
    m_runScheduled = true;
    QMetaObject::invokeMethod(
        &m_context, [this] { runWaiting(); }, Qt::QueuedConnection);
}

void Presenter::runWaiting()
{
    // Cleared first: if another blocking box opened before this call arrived, the loop below runs
    // nothing, and the end of that box must be able to schedule a new run.
    m_runScheduled = false;
    while (!m_actions.empty() && !inBoxLoop()) {
        const std::function<void()> action = std::move(m_actions.front());
        m_actions.pop_front();
        action();
    }
    showNext();
}

namespace {

QMessageBox::Icon iconOf(Style style)
{
    return style == Style::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon;
}

} // namespace

void Presenter::showAndWait(QWidget* owner, const QString& text, Style style)
{
    QMessageBox box(iconOf(style), kTitle, text, QMessageBox::Ok, owner);
    box.exec();
}

void Presenter::showOpen(const QString& text, Style style, std::function<void()> closed)
{
    // Deletes itself on closing, and the QPointer m_box then turns null, so the destructor does
    // not delete it twice.
    auto* box = new QMessageBox(iconOf(style), kTitle, text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, &m_context, [closed = std::move(closed)] { closed(); });
    m_box = box;
    box->open();
}

Presenter::Deferral::Deferral(Presenter& presenter)
    : m_presenter(presenter)
{
    // A count rather than a flag, so deferrals can nest; message() blocks again once the last one
    // is gone.
    ++m_presenter.m_deferred;
}

Presenter::Deferral::~Deferral()
{
    --m_presenter.m_deferred;
}

} // namespace tessark::dialogs
