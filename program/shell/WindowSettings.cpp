// The settings the windows hold, as the plain values the build commands write the scripts from.
#include "Vantrel.h"

namespace tessark::shell {

namespace {

scripttext::StageMode modeOf(const QRadioButton* none, const QRadioButton* normal, const QRadioButton* custom)
{
    if (custom->isChecked())
        return scripttext::StageMode::Custom;
    if (normal->isChecked())
        return scripttext::StageMode::Normal;
    if (none->isChecked())
        return scripttext::StageMode::None;
    return scripttext::StageMode::Unset;
}

scripttext::GameType gameTypeOf(const dialogs::GameDialog& d)
{
    using enum scripttext::GameType;
    return d.ffa->isChecked()     ? Ffa
        : d.oneOnOne->isChecked() ? OneOnOne
        : d.teamDm->isChecked()   ? TeamDm
        : d.ctf->isChecked()      ? Ctf
                                  : Unset;
}

} // namespace

QString Vantrel::selectedMap()
{
    return mainWindow().mapList->fileName();
}

bool Vantrel::selectedMapDecodes()
{
    return mainWindow().mapList->fileNameDecodes();
}

scripttext::BuildInputs Vantrel::buildSettings()
{
    const MainWindow& f = mainWindow();
    scripttext::BuildInputs in;
    in.mapFolder = f.mapList->path();
    in.mapFile = f.mapList->fileName();
    in.bsp.mode = modeOf(f.bspNone, f.bspNormal, f.bspCustom);
    in.vis.mode = modeOf(f.visNone, f.visNormal, f.visCustom);
    in.light.mode = modeOf(f.lightNone, f.lightNormal, f.lightCustom);
    in.vlight.mode = modeOf(f.vlightNone, f.vlightNormal, f.vlightCustom);
    // A stage's dialog is read only while the stage is in mode Custom.
    for (auto [s, settings] : { std::pair { Stage::Bsp, &in.bsp }, { Stage::Vis, &in.vis },
             { Stage::Light, &in.light }, { Stage::Vlight, &in.vlight } })
        if (settings->mode == scripttext::StageMode::Custom) {
            settings->options = stage(s).settings();
            settings->more = stage(s).moreOptions()->text();
        }
    in.pauseBsp = f.pauseAfterBsp->value() == 1;
    in.pauseVis = f.pauseAfterVis->value() == 1;
    in.pauseLight = f.pauseAfterLight->value() == 1;
    in.pauseVlight = f.pauseAfterVlight->value() == 1;
    in.basicAas = f.basicAas->value() == 1;
    in.runQ3 = f.runGameAfterBuild->value() == 1;
    in.connect = f.connectCompiler->isChecked();
    in.log = f.logOutput->isChecked();
    const dialogs::GameDialog& game = gameDialog();
    in.gameType = gameTypeOf(game);
    if (game.fsGame->value() == 1)
        in.modFolder = game.gameName->text();
    return in;
}

std::optional<scripttext::BotInputs> Vantrel::botFileSettings()
{
    if (!m_botFileDialog)
        return std::nullopt;
    scripttext::BotInputs in;
    in.folder = m_botFileDialog->bspList->path();
    in.file = m_botFileDialog->bspList->fileName();
    in.settings = m_botFileDialog->settings();
    return in;
}

QWidget* Vantrel::botFileWindow()
{
    return m_botFileDialog;
}

bool Vantrel::minimizeOnBuild()
{
    return mainWindow().minimizeOnBuild->isChecked();
}

bool Vantrel::stopOnError()
{
    return mainWindow().stopOnError->isChecked();
}

} // namespace tessark::shell
