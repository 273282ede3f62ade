/*
 * Ties the windows' controls to the settings model in both directions. Each bind() connects the
 * controls' signals to the model's setters, connects the model's changed signal to a function that
 * shows the model's values, and runs that function once. A flag shared by those handlers is up
 * while values are shown, so that showing them is not taken for an edit. The window is the context
 * of its connections, so they end with it; the handlers refer to the model itself, which must live
 * as long as they can run. Bind a window once, since a second call would double its connections.
 */
#include "shell/ModelBinding.h"

#include "dialogs/BotFileDialog.h"
#include "dialogs/GameDialog.h"
#include "dialogs/StageDialog.h"
#include "shell/MainWindow.h"

#include <QLineEdit>

#include <memory>

namespace tessark::shell {

using settings::Model;
using settings::OptionSet;
using settings::Stage;
using settings::StageMode;

namespace {

// Set while a window shows the model, so that its controls' signals do not write it back.
using Showing = std::shared_ptr<bool>;

// Sets an option button of a group, or clears the group when none is set.
void showChoice(std::initializer_list<std::pair<QRadioButton*, bool>> buttons)
{
    // Callers pass at most one button as set; were there more, the last would win in an exclusive
    // group.
    bool any = false;
    for (auto [button, on] : buttons)
        if (on) {
            button->setChecked(true);
            any = true;
        }
    // Checking one button has already cleared the others, because the group is exclusive.
    if (any)
        return;
    for (auto [button, on] : buttons)
        if (button->isChecked()) {
            // Qt ignores unchecking the checked button of an exclusive group, so the exclusiveness
            // is lifted for that moment and then restored.
            button->setAutoExclusive(false);
            button->setChecked(false);
            button->setAutoExclusive(true);
        }
}

// Setting text moves the cursor to the end and drops the selection and undo history, even when the
// text is the same. Skipping equal text lets the user go on typing in mid-word when a change comes
// back from the model.
void showText(QLineEdit* field, const QString& text)
{
    if (field->text() != text)
        field->setText(text);
}

// The option rows' boxes and fields, and "More options".
void bindOptions(QWidget& window, const std::vector<dialogs::OptionWidgets>& rows, QLineEdit* more,
    OptionSet set, Model& model, const Showing& showing)
{
    // The position in the list is also the row number in the model, so both must keep the same
    // order.
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // The handler holds its own copy of the row list, because the caller's list may be gone
        // when the box changes.
        QObject::connect(rows[row].box, &QCheckBox::stateChanged, &window, [&model, set, row, showing, rows] {
            if (!*showing)
                model.setOptionBox(set, row, qint16(rows[row].box->value()));
        });
        // A row may have a box without a text field; its pointer is then null, and the show
        // function below tests it again.
        if (QLineEdit* field = rows[row].field)
            QObject::connect(
                field, &QLineEdit::textChanged, &window, [&model, set, row, showing](const QString& t) {
                    if (!*showing)
                        model.setOptionField(set, row, t);
                });
    }
    // Unlike a row's field, this one is used without a test and must not be null.
    QObject::connect(more, &QLineEdit::textChanged, &window, [&model, set, showing](const QString& t) {
        if (!*showing)
            model.setMore(set, t);
    });
    // Setting a control emits its signal at once, so the flag has to be up before the first one
    // and down after the last. Otherwise showing row 0 would write to the model while row 1 still
    // held its old value. The flag does not count, so functions sharing it must not run inside one
    // another.
    const auto show = [&model, set, showing, rows, more] {
        *showing = true;
        const settings::OptionState& state = model.options(set);
        for (std::size_t row = 0; row < rows.size(); ++row) {
            rows[row].box->setValue(state.rows[row].box);
            if (rows[row].field)
                showText(rows[row].field, state.rows[row].field);
        }
        showText(more, state.more);
        *showing = false;
    };
    // The model names the part that changed, and a change to another part leaves these controls
    // alone.
    QObject::connect(&model, &Model::changed, &window, [show, set](Model::Part part) {
        if (part == Model::partOf(set))
            show();
    });
    // The first values have to be fetched here, as no change has been reported to this window yet.
    show();
}

} // namespace

void bind(MainWindow& w, Model& model)
{
    // The flag is shared through a pointer because the handlers outlive this function, and copies
    // of them must still see the same flag.
    auto showing = std::make_shared<bool>(false);
    // Each row lists its buttons as None, Normal, Custom; the handlers below turn the position
    // into the mode.
    const std::pair<Stage, std::array<QRadioButton*, 3>> modes[] = {
        { Stage::Bsp,
            { w.modeButton(settings::Stage::Bsp, settings::StageMode::None),
                w.modeButton(settings::Stage::Bsp, settings::StageMode::Normal),
                w.modeButton(settings::Stage::Bsp, settings::StageMode::Custom) } },
        { Stage::Vis,
            { w.modeButton(settings::Stage::Vis, settings::StageMode::None),
                w.modeButton(settings::Stage::Vis, settings::StageMode::Normal),
                w.modeButton(settings::Stage::Vis, settings::StageMode::Custom) } },
        { Stage::Light,
            { w.modeButton(settings::Stage::Light, settings::StageMode::None),
                w.modeButton(settings::Stage::Light, settings::StageMode::Normal),
                w.modeButton(settings::Stage::Light, settings::StageMode::Custom) } },
        { Stage::Vlight,
            { w.modeButton(settings::Stage::Vlight, settings::StageMode::None),
                w.modeButton(settings::Stage::Vlight, settings::StageMode::Normal),
                w.modeButton(settings::Stage::Vlight, settings::StageMode::Custom) } },
    };
    // clicked is used because it fires for a press, and for setOption(), even on a button already
    // set, but not when showChoice() checks one. Position 2 becomes None + 2, which is Custom.
    for (const auto& [stage, buttons] : modes)
        for (std::size_t i = 0; i < 3; ++i)
            QObject::connect(buttons[i], &QRadioButton::clicked, &w, [&model, stage, i, showing] {
                if (!*showing)
                    model.chooseMode(stage, StageMode(int(StageMode::None) + int(i)));
            });
    // This enables or disables the Options buttons and pause boxes. The show function below sets
    // the mode buttons but not that enabling.
    QObject::connect(&model, &Model::modeChosen, &w, &MainWindow::modeChosen);
    // Listed in stage order, because the loops turn the position back into a stage: position 2 is
    // Light.
    dialogs::TickBox* pauses[] = { w.pauseBox(settings::Stage::Bsp), w.pauseBox(settings::Stage::Vis),
        w.pauseBox(settings::Stage::Light), w.pauseBox(settings::Stage::Vlight) };
    for (std::size_t s = 0; s < settings::kStageCount; ++s)
        QObject::connect(pauses[s], &QCheckBox::stateChanged, &w, [&model, s, showing, box = pauses[s]] {
            if (!*showing)
                model.setPause(Stage(s), qint16(box->value()));
        });
    // The handler reads the box through the window, which is safe to refer to since the connection
    // ends with it.
    QObject::connect(w.runGameAfterBuild(), &QCheckBox::stateChanged, &w, [&model, showing, &w] {
        if (!*showing)
            model.setRunGame(qint16(w.runGameAfterBuild()->value()));
    });
    QObject::connect(w.basicAas(), &QCheckBox::stateChanged, &w, [&model, showing, &w] {
        if (!*showing)
            model.setBasicAas(qint16(w.basicAas()->value()));
    });
    using settings::Switch;
    // Used twice, to connect the actions and to show them. Each entry carries its own switch, so
    // the order is free.
    const std::pair<Switch, QAction*> switches[]
        = { { Switch::MinimizeToTray, w.action(shell::MenuAction::MinimizeToTray) },
              { Switch::MinimizeOnBuild, w.action(shell::MenuAction::MinimizeOnBuild) },
              { Switch::Log, w.action(shell::MenuAction::LogOutput) },
              { Switch::Connect, w.action(shell::MenuAction::Connect) },
              { Switch::LoadLast, w.action(shell::MenuAction::LoadLastMap) },
              { Switch::StopOnError, w.action(shell::MenuAction::StopOnError) } };
    // toggled also fires when code checks the action, so without the flag each switch shown would
    // be written back.
    for (auto [which, action] : switches)
        QObject::connect(action, &QAction::toggled, &w, [&model, showing, which](bool on) {
            if (!*showing)
                model.setSwitch(which, on);
        });
    // Fires for typed text, picked entries and text set by filterSwitch(), so the model follows
    // the field even before the map list is read again.
    QObject::connect(w.fileType(), &QComboBox::editTextChanged, &w, [&model, showing](const QString& t) {
        if (!*showing)
            model.setFileType(t);
    });

    // The tables are copied into the function, since they are local to bind() and it runs long
    // afterwards.
    const auto show = [&model, showing, &w, modes, pauses, switches] {
        *showing = true;
        for (const auto& [stage, buttons] : modes) {
            // An unset mode matches none of the three, and showChoice() then clears the group.
            const StageMode mode = model.mode(stage);
            showChoice({ { buttons[0], mode == StageMode::None }, { buttons[1], mode == StageMode::Normal },
                { buttons[2], mode == StageMode::Custom } });
        }
        for (std::size_t s = 0; s < settings::kStageCount; ++s)
            pauses[s]->setValue(model.pause(Stage(s)));
        w.runGameAfterBuild()->setValue(model.runGame());
        w.basicAas()->setValue(model.basicAas());
        for (auto [which, action] : switches)
            action->setChecked(model.isOn(which));
        // Compared first for the same reason as in showText(): the user may be typing in this
        // field.
        if (w.fileType()->currentText() != model.fileType())
            w.fileType()->setEditText(model.fileType());
        *showing = false;
    };
    QObject::connect(&model, &Model::changed, &w, [show](Model::Part part) {
        if (part == Model::Part::Main)
            show();
    });
    show();
}

// The dialog needs no flag of its own, as bindOptions() handles everything bound here.
void bind(dialogs::StageDialog& d, Stage stage, Model& model)
{
    bindOptions(
        d, d.rows(), d.moreOptions(), settings::optionSetOf(stage), model, std::make_shared<bool>(false));
}

void bind(dialogs::GameDialog& d, Model& model)
{
    auto showing = std::make_shared<bool>(false);
    using settings::GameBox;
    // Pairs each box with its setting, so that connecting and showing go by the same table.
    const std::pair<GameBox, dialogs::TickBox*> boxes[] = { { GameBox::Devmap, d.devmap },
        { GameBox::BotEnable, d.botEnable }, { GameBox::SvPure, d.svPure }, { GameBox::FsGame, d.fsGame } };
    for (auto [which, box] : boxes)
        QObject::connect(box, &QCheckBox::stateChanged, &d, [&model, showing, which, box] {
            if (!*showing)
                model.setGameBox(which, qint16(box->value()));
        });
    QObject::connect(d.gameName, &QLineEdit::textChanged, &d, [&model, showing](const QString& t) {
        if (!*showing)
            model.setModName(t);
    });
    using scripttext::GameType;
    const std::pair<GameType, QRadioButton*> types[] = { { GameType::Ffa, d.ffa },
        { GameType::OneOnOne, d.oneOnOne }, { GameType::TeamDm, d.teamDm }, { GameType::Ctf, d.ctf } };
    // When the choice moves, toggled fires for both buttons. Going from Ffa to Ctf, the off signal
    // of Ffa is dropped by the test of "on", and Ctf alone reaches the model.
    for (auto [type, button] : types)
        QObject::connect(button, &QRadioButton::toggled, &d, [&model, showing, type](bool on) {
            if (!*showing && on)
                model.chooseGameType(type);
        });
    const auto show = [&model, showing, &d, boxes, types] {
        *showing = true;
        for (auto [which, box] : boxes)
            box->setValue(model.game().box(which));
        showText(d.gameName, model.game().modName);
        const GameType type = model.game().type;
        // Each button is compared with the type stored beside it, so a type outside the table
        // leaves no button set.
        showChoice({ { types[0].second, type == types[0].first }, { types[1].second, type == types[1].first },
            { types[2].second, type == types[2].first }, { types[3].second, type == types[3].first } });
        *showing = false;
    };
    QObject::connect(&model, &Model::changed, &d, [show](Model::Part part) {
        if (part == Model::Part::Game)
            show();
    });
    show();
}

void bind(dialogs::BotFileDialog& d, Model& model)
{
    auto showing = std::make_shared<bool>(false);
    using scripttext::BotMode;
    // Unset has no entry here; with that mode the dialog shows no button as chosen.
    const std::pair<BotMode, QRadioButton*> modes[] = { { BotMode::Bsp2aas, d.bsp2aas },
        { BotMode::Bsp2map, d.bsp2map }, { BotMode::Cluster, d.cluster }, { BotMode::Reach, d.reach } };
    for (auto [mode, button] : modes)
        QObject::connect(button, &QRadioButton::clicked, &d, [&model, showing, mode] {
            if (!*showing)
                model.chooseBotMode(mode);
        });
    // The mode comes first, then the enabling of the option rows, which the model decides row by
    // row for that mode.
    const auto show = [&model, showing, &d, modes] {
        *showing = true;
        const BotMode mode = model.botMode();
        showChoice({ { modes[0].second, mode == modes[0].first }, { modes[1].second, mode == modes[1].first },
            { modes[2].second, mode == modes[2].first }, { modes[3].second, mode == modes[3].first } });
        // A mode left unset keeps the enabling of the last one chosen.
        if (mode != BotMode::Unset)
            d.enableOptions([&model](std::size_t row) { return model.botOptionAllowed(row); });
        *showing = false;
    };
    QObject::connect(&model, &Model::changed, &d, [show](Model::Part part) {
        if (part == Model::Part::Bot)
            show();
    });
    show();
    // The option rows share this dialog's flag, so a box that changes while the mode is being
    // shown is not written back either.
    bindOptions(d, d.rows(), d.moreOptions, OptionSet::Bot, model, showing);
}

} // namespace tessark::shell
