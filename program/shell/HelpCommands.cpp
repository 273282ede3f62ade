/*
 * Opens the help documents and runs the About box. showHelp first tries to bring forward a viewer
 * window that is already open, then looks for the file on disk and hands it to the launcher; a
 * missing file or a failed launch ends in a message. The About box is made once and reused, with
 * the main window disabled while it is up.
 */
#include "shell/HelpCommands.h"

#include "TessarkVersion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tessark::shell {

// Order matters, as findHelpFile takes the first hit: the program folder wins over the data
// folder. cleanPath folds any ".." left from joining the relative path.
QStringList helpFilePlaces(const QString& programFolder, const QString& name)
{
    const QDir program(programFolder);
    return { program.filePath(name),
        QDir::cleanPath(
            program.filePath(QStringLiteral(TESSARK_DATA_FROM_BINDIR)) + QLatin1Char('/') + name) };
}

QString findHelpFile(const QString& programFolder, const QString& name)
{
    for (const QString& place : helpFilePlaces(programFolder, name))
        if (QFileInfo(place).isFile())
            return place;
    return {};
}

HelpCommands::HelpCommands(Context context)
    : m_context(std::move(context))
{
}

HelpCommands::~HelpCommands()
{
    // The box is created without a parent, so no Qt owner deletes it; deleting null is harmless
    // when it was not opened.
    delete m_about;
}

void HelpCommands::showHelp(bool faq)
{
    const QString title = faq ? QStringLiteral("V3I FAQ") : QStringLiteral("Tessark Help");
    const QString name = faq ? QStringLiteral("V3I FAQ.chm") : QStringLiteral("TESSARK.chm");
    if (m_context.launcher.activateWindowByTitle(title))
        return;
    const QString folder = m_context.programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                             : m_context.programFolder;
    const QString file = findHelpFile(folder, name);
    if (file.isEmpty()) {
        m_context.presenter.message(&m_context.mainWindow(),
            name + QStringLiteral(" is either missing or corrupt please reinstall Tessark."),
            dialogs::Style::Exclamation);
        return;
    }
    const Status opened = m_context.launcher.openDocument(
        file, QStringLiteral("Install a CHM viewer such as xchm or kchmviewer to read it."));
    if (!opened.ok())
        m_context.presenter.message(&m_context.mainWindow(), opened.message(), dialogs::Style::Exclamation);
}

dialogs::AboutBox& HelpCommands::aboutBox()
{
    if (!m_about) {
        m_about = new dialogs::AboutBox;
        m_about->setWindowIcon(m_context.mainWindow().windowIcon());
        connect(m_about, &dialogs::AboutBox::linkClicked, this,
            [this](const QUrl& url) { m_context.launcher.openUrl(url); });
        // OK only hides the box, keeping it for the next showAbout, and undoes the disabling done
        // there before the main window is shown again.
        connect(m_about, &dialogs::AboutBox::okClicked, this, [this] {
            m_about->hide();
            m_context.mainWindow().setEnabled(true);
            m_context.showMainWindow();
        });
    }
    return *m_about;
}

void HelpCommands::showAbout()
{
    m_context.mainWindow().setEnabled(false);
    dialogs::AboutBox& a = aboutBox();
    a.show();
    a.raise();
    a.activateWindow();
}

} // namespace tessark::shell
