// The program's parts put together, and the controls behind the settings keys.
#include "Vantrel.h"

#include "GameBase.h"

#include "BuildCommands.h"

#include "Failure.h"
#include "KeyTable.h"

#include <QLineEdit>

namespace tessark::shell {

using dialogs::TickBox;

// The controls behind the settings keys: an option's by its row in its dialog, any other by the
// owner window and the object name.
class Vantrel::WindowControls : public settings::Controls {
public:
    explicit WindowControls(Vantrel& app)
        : m_app(app)
    {
    }

    void putBox(const settings::KeyDef& key, qint16 value) override
    {
        if (!waitsForItsDialog(key))
            tickBox(key)->setValue(value);
    }

    void putFlag(const settings::KeyDef& key, bool value) override
    {
        if (waitsForItsDialog(key))
            return;
        QObject* control = find(key);
        if (auto* action = qobject_cast<QAction*>(control)) {
            action->setChecked(value);
        } else if (auto* button = qobject_cast<QRadioButton*>(control)) {
            if (value) {
                // Setting an option button runs its click reaction, also when it was set already.
                button->setChecked(true);
                emit button->clicked(true);
            } else if (button->isChecked()) {
                button->setAutoExclusive(false);
                button->setChecked(false);
                button->setAutoExclusive(true);
            }
        } else {
            throw Failure(QStringLiteral("No flag control %1").arg(QString::fromLatin1(key.control)));
        }
    }

    void putText(const settings::KeyDef& key, const QString& value) override
    {
        if (waitsForItsDialog(key))
            return;
        QObject* control = key.option >= 0 ? option(key).field : find(key);
        if (auto* field = qobject_cast<QLineEdit*>(control))
            field->setText(value);
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            combo->setEditText(value);
        else
            throw Failure(QStringLiteral("No text control %1").arg(QString::fromLatin1(key.control)));
    }

    qint16 box(const settings::KeyDef& key) override { return qint16(tickBox(key)->value()); }

    bool flag(const settings::KeyDef& key) override
    {
        QObject* control = find(key);
        if (auto* action = qobject_cast<QAction*>(control))
            return action->isChecked();
        return as<QRadioButton>(key)->isChecked();
    }

    QString text(const settings::KeyDef& key) override
    {
        if (key.owner == settings::Owner::Shared) {
            const QLatin1String name(key.control);
            if (name == QLatin1String("Version"))
                return QString::fromLatin1(settings::kVersion);
            if (name == QLatin1String("gamePath"))
                return m_app.shared.gamePath;
            if (name == QLatin1String("q3mapPath"))
                return m_app.shared.q3mapPath;
            if (name == QLatin1String("gameProgram"))
                return m_app.shared.gameProgram;
            if (name == QLatin1String("gameDataPath"))
                return m_app.shared.gameDataPath;
            return m_app.shared.bspcPath;
        }
        QObject* control = key.option >= 0 ? option(key).field : find(key);
        if (auto* field = qobject_cast<QLineEdit*>(control))
            return field->text();
        if (auto* combo = qobject_cast<QComboBox*>(control))
            return combo->currentText();
        return as<dialogs::FileList>(key)->fileName();
    }

    void gameKeysLoaded() override
    {
        m_app.shared.gameArgs = m_app.gameArgsOfDialog(scripttext::GameArgsVariant::Startup);
    }

private:
    // A stage dialog that is not made yet reads its keys from the store when it is made
    // (Vantrel::stage): a start does not make the four dialogs it does not show. The value has
    // been converted by then, so a bad one still stops the start.
    bool waitsForItsDialog(const settings::KeyDef& key) const
    {
        using enum settings::Owner;
        switch (key.owner) {
        case BspDialog:
        case VisDialog:
        case LightDialog:
        case VlightDialog:
            return !m_app.m_stages[static_cast<std::size_t>(key.owner) - static_cast<std::size_t>(BspDialog)];
        default:
            return false;
        }
    }

    QWidget* owner(settings::Owner owner)
    {
        using enum settings::Owner;
        switch (owner) {
        case MainWindow:
            return &m_app.mainWindow();
        case BspDialog:
            return &m_app.stage(Stage::Bsp);
        case VisDialog:
            return &m_app.stage(Stage::Vis);
        case LightDialog:
            return &m_app.stage(Stage::Light);
        case VlightDialog:
            return &m_app.stage(Stage::Vlight);
        case BotFileDialog:
            return &m_app.loadBotFileDialog();
        case GameDialog:
            return &m_app.gameDialog();
        case Shared:
            break;
        }
        return nullptr;
    }

    const dialogs::OptionWidgets& option(const settings::KeyDef& key)
    {
        const auto row = static_cast<std::size_t>(key.option);
        using enum settings::Owner;
        switch (key.owner) {
        case BspDialog:
            return m_app.stage(Stage::Bsp).rows().at(row);
        case VisDialog:
            return m_app.stage(Stage::Vis).rows().at(row);
        case LightDialog:
            return m_app.stage(Stage::Light).rows().at(row);
        case VlightDialog:
            return m_app.stage(Stage::Vlight).rows().at(row);
        case BotFileDialog:
            return m_app.loadBotFileDialog().rows().at(row);
        default:
            break;
        }
        throw Failure(QStringLiteral("No options in the window of %1").arg(QString::fromLatin1(key.key)));
    }

    TickBox* tickBox(const settings::KeyDef& key)
    {
        return key.option >= 0 ? option(key).box : as<TickBox>(key);
    }

    QObject* find(const settings::KeyDef& key)
    {
        QWidget* form = owner(key.owner);
        QObject* control = form ? form->findChild<QObject*>(QString::fromLatin1(key.control)) : nullptr;
        if (!control)
            throw Failure(QStringLiteral("No control %1").arg(QString::fromLatin1(key.control)));
        return control;
    }

    template <typename T> T* as(const settings::KeyDef& key)
    {
        auto* control = qobject_cast<T*>(find(key));
        if (!control)
            throw Failure(
                QStringLiteral("Control %1 has another kind").arg(QString::fromLatin1(key.control)));
        return control;
    }

    Vantrel& m_app;
};

Vantrel::Vantrel(Services services)
    : m_services(std::move(services))
    , m_controls(std::make_unique<WindowControls>(*this))
    , m_builds(std::make_unique<BuildCommands>(static_cast<BuildView&>(*this), shared, m_talkBack))
{
    // A terminal that dies after the launch returned is told in the box a launch failure gets.
    launcher().reportLateFailuresTo(
        [this](const QString& text) { message(text, dialogs::Style::Plain, m_mainWindow); });
}

Vantrel::~Vantrel()
{
    launcher().reportLateFailuresTo({});
    // Dialogs that were loaded but never shown have no place in the frame yet.
    for (QWidget* w : std::initializer_list<QWidget*> {
             m_stages[0], m_stages[1], m_stages[2], m_stages[3], m_gameDialog, m_pathsDialog })
        if (w && !w->parentWidget())
            delete w;
    delete m_botFileDialog;
    delete m_viewer;
    delete m_infoWait;
    m_help.reset();
}

settings::Controls& Vantrel::controls()
{
    return *m_controls;
}

QString Vantrel::gameMapsFolder()
{
    const auto& d = gameDialog();
    return gameSubfolder(shared.gamePath, d.fsGame->value() == 1 ? d.gameName->text() : shared.baseFolder);
}

void Vantrel::gamePathsChanged()
{
    shared.baseFolder = platform::gameBase(shared.gamePath, shared.gameDataPath);
    shared.gameExePath
        = shared.gameProgram.isEmpty() ? shared.gamePath + QStringLiteral("quake3.exe") : shared.gameProgram;
}

void Vantrel::showPathsDialog()
{
    dialogs::PathsDialog& d = pathsDialog();
    showChild(&d);
    if (m_services.findInstalled)
        d.propose(m_services.findInstalled());
}

QString Vantrel::gameArgsOfDialog(scripttext::GameArgsVariant variant)
{
    const auto& d = gameDialog();
    return scripttext::gameArgs(
        { d.svPure->value(), d.fsGame->value(), d.botEnable->value(), d.devmap->value(), d.gameName->text() },
        variant);
}

void Vantrel::end()
{
    dropEditorBuild();
    // The end is immediate: the editor must have been told first, and nothing of the program's
    // own may be left running or lying in the private folders.
    m_talkBack.settle();
    m_builds->probe().end();
    launcher().programEnds();
    m_services.endProgram();
}

} // namespace tessark::shell
