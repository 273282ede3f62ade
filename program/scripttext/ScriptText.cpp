#include "scripttext/ScriptText.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>

#include <fcntl.h>
#include <stdio.h>

#include <algorithm>

namespace tessark::scripttext {

namespace {

QString quoted(const QString& text)
{
    return u'"' + text + u'"';
}

const OptionValue& valueAt(const OptionValues& values, std::size_t row)
{
    static const OptionValue clear;
    return row < values.size() ? values[row] : clear;
}

// An option run: every piece ends with one blank, a valued piece carries its field as typed.
// A valued piece whose field is empty or blank is left out: the compiler would take the next
// argument, the map's path, for its value. Paths are the bot line's to place.
QString run(const OptionTable& table, const OptionValues& values, bool vlightNotNone = false)
{
    QString text;
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const OptionRow& row = table.rows[i];
        const OptionValue& v = valueAt(values, i);
        switch (row.kind) {
        case OptionKind::Switch:
            if (v.ticked || (row.forVlight && vlightNotNone))
                text += QLatin1String(row.flag);
            break;
        case OptionKind::Valued:
            if (v.ticked && !v.value.trimmed().isEmpty())
                text += QLatin1String(row.flag) + v.value + u' ';
            break;
        case OptionKind::Path:
            break;
        }
    }
    return text;
}

// Each word of "More options" with the blank that ends every piece of a run.
QString moreRun(const QString& more)
{
    QString text;
    for (const QString& word : moreWords(more))
        text += word + u' ';
    return text;
}

bool runs(StageMode mode)
{
    return mode == StageMode::Normal || mode == StageMode::Custom;
}

} // namespace

QStringList moreWords(const QString& more)
{
    // By hand: a regular expression is compiled at its first use, which the start's profiles
    // would pay.
    QStringList words;
    qsizetype begin = -1;
    for (qsizetype i = 0; i <= more.size(); ++i) {
        const bool blank = i == more.size() || more[i] == u' ' || more[i] == u'\t';
        if (blank && begin >= 0) {
            words << more.mid(begin, i - begin);
            begin = -1;
        } else if (!blank && begin < 0) {
            begin = i;
        }
    }
    return words;
}

QString mapBase(const QString& mapFile)
{
    // QString::left takes a negative count as "everything"; a name shorter than four gives "".
    return mapFile.left(std::max<qsizetype>(0, mapFile.size() - 4));
}

QString gameTypeArg(GameType type, const QString& previous)
{
    switch (type) {
    case GameType::Ffa:
        return QStringLiteral(" +set g_gametype 0");
    case GameType::OneOnOne:
        return QStringLiteral(" +set g_gametype 1");
    case GameType::TeamDm:
        return QStringLiteral(" +set g_gametype 3");
    case GameType::Ctf:
        return QStringLiteral(" +set g_gametype 4");
    case GameType::Unset:
        break;
    }
    return previous;
}

BuildScript buildScript(const BuildInputs& in)
{
    BuildScript out;
    out.mapFile = in.mapFile;
    out.mapBase = mapBase(in.mapFile);
    const QString bspFile = out.mapBase + QStringLiteral(".bsp");
    const QString connectText = QStringLiteral(" -connect 127.0.0.1:39000 ");
    const bool everyStageConnects = in.editorListens && in.compiler.hasConnect;
    const QString connectArg = in.connect || everyStageConnects ? connectText : QStringLiteral(" ");
    // A later stage's word takes the place of the blank that ends the address.
    const auto later = [&](const QString& stageArg) {
        return everyStageConnects ? connectText + stageArg.mid(1) : stageArg;
    };
    // A compiler that knows -fs_basepath finds the game's textures and shaders through it; the
    // classic one sat in the game folder and found them by its own place.
    QString compiler = quoted(in.q3mapPath);
    if (in.compiler.hasFsBasepath) {
        // The installed data first: the game folder, searched later, wins over it.
        if (!in.gameDataPath.isEmpty())
            compiler += QStringLiteral(" -fs_basepath ") + quoted(in.gameDataPath);
        compiler += QStringLiteral(" -fs_basepath ") + quoted(in.gamePath);
    }
    // Another base replaces baseq3 as the compiler's own (OpenArena's baseoa).
    if (in.compiler.hasFsBasegame && !in.baseFolder.isEmpty() && in.baseFolder != QLatin1String("baseq3"))
        compiler += QStringLiteral(" -fs_basegame ") + quoted(in.baseFolder);
    // A mod's own textures and shaders sit in its folder beside baseq3.
    if (in.compiler.hasFsGame && !in.modFolder.isEmpty())
        compiler += QStringLiteral(" -fs_game ") + quoted(in.modFolder);
    // A compiler without a -vlight stage would compile the .map again over the lit, vised .bsp;
    // "-light -fast" is what such compilers ran for -vlight while they still knew it.
    const QString vlightArg = in.compiler.listsStages && !in.compiler.hasVlight
        ? QStringLiteral(" -light -fast ")
        : QStringLiteral(" -vlight ");

    auto stage = [&](const StageSettings& settings, const QString& stageArg, const QString& customRun,
                     const QString& file, bool pause, QString& record) {
        const StageMode mode = settings.mode;
        if (!runs(mode))
            return;
        QString line = compiler + stageArg
            + (mode == StageMode::Custom ? customRun + moreRun(settings.more) : QString())
            + quoted(in.mapFolder + in.sep + file);
        if (in.log)
            line += QStringLiteral(">>junk.txt");
        out.lines << line;
        record = line;
        if (pause)
            out.lines << QStringLiteral("pause");
    };

    stage(in.bsp, connectArg, run(bspOptions(), in.bsp.options), in.mapFile, in.pauseBsp, out.bspLine);
    stage(in.vis, later(QStringLiteral(" -vis ")),
        run(visOptions(), in.vis.options, in.vlight.mode != StageMode::None), bspFile, in.pauseVis,
        out.visLine);
    stage(in.light, later(QStringLiteral(" -light ")), run(lightOptions(), in.light.options), bspFile,
        in.pauseLight, out.lightLine);
    stage(in.vlight, later(vlightArg), run(vlightOptions(), in.vlight.options), bspFile, in.pauseVlight,
        out.vlightLine);

    out.gameTypeArg = gameTypeArg(in.gameType, in.previousGameTypeArg);

    if (in.basicAas) {
        out.lines << (in.botFile ? botLine({ in.sep, in.bspcPath, in.mapFolder, bspFile, *in.botFile })
                                 : quoted(in.bspcPath) + QStringLiteral(" -bsp2aas ")
                    + quoted(in.mapFolder + in.sep + bspFile));
        out.lines << QStringLiteral("pause");
    }
    if (in.runQ3)
        out.lines << gameLine(in.gameExePath, out.gameTypeArg, in.gameArgs, out.mapBase, in.gameHomePath);
    return out;
}

QString gameArgs(const GameArgsInputs& in, GameArgsVariant variant)
{
    const QString botEnd = variant == GameArgsVariant::Startup ? QStringLiteral(" ") : QString();
    QString args;
    if (in.svPure == 0)
        args = QStringLiteral(" +set sv_pure 1");
    else if (in.svPure == 1)
        args = QStringLiteral(" +set sv_pure 0");
    if (in.fsGame == 1)
        args += QStringLiteral(" +set fs_game ") + in.gameName;
    if (in.botEnable == 0)
        args += QStringLiteral(" +set bot_enable 0") + botEnd;
    else if (in.botEnable == 1)
        args += QStringLiteral(" +set bot_enable 1") + botEnd;
    if (in.devmap == 0)
        args += QStringLiteral(" +map ");
    else if (in.devmap == 1)
        args += QStringLiteral(" +devmap ");
    return args;
}

QString gameLine(const QString& gameExePath, const QString& gameTypeArg, const QString& gameArgs,
    const QString& mapBase, const QString& homePath)
{
    const QString home
        = homePath.isEmpty() ? QString() : QStringLiteral(" +set fs_homepath ") + quoted(homePath);
    return quoted(gameExePath) + home + gameTypeArg + gameArgs + quoted(mapBase);
}

OptionValue BotSettings::option(const char* key) const
{
    return valueAt(options, rowOfKey(botOptions(), key));
}

QString botLine(const BotInputs& in)
{
    const BotSettings& s = in.settings;
    const auto flag
        = [](const char* key) { return QLatin1String(botOptions().rows[rowOfKey(botOptions(), key)].flag); };
    QString line = quoted(in.bspcPath) + u' ' + run(botOptions(), s.options);
    if (const OptionValue cfg = s.option("Cfg"); cfg.ticked)
        line += QLatin1Char(' ') + flag("Cfg") + quoted(cfg.value) + u' ';
    line += moreRun(s.more);
    const char* modeText = nullptr;
    switch (s.mode) {
    case BotMode::Bsp2aas:
        modeText = "-bsp2aas ";
        break;
    case BotMode::Bsp2map:
        modeText = "-bsp2map ";
        break;
    case BotMode::Cluster:
        modeText = "-cluster ";
        break;
    case BotMode::Reach:
        modeText = "-reach ";
        break;
    case BotMode::Unset:
        break;
    }
    if (modeText)
        line += QLatin1String(modeText) + quoted(in.folder + in.sep + in.file) + u' ';
    if (const OptionValue output = s.option("Output"); output.ticked)
        line += flag("Output") + quoted(output.value);
    return line;
}

std::optional<QString> unsafeForScript(const QStringList& texts)
{
    for (const QString& text : texts) {
        if (text.contains(u'\r') || text.contains(u'\n') || text.contains(u'"'))
            return text;
    }
    return std::nullopt;
}

namespace {

bool unsafeInLine(const QString& text)
{
    for (QChar c : { u'"', u'<', u'>', u'\r', u'\n' })
        if (text.contains(c))
            return true;
    return false;
}

std::optional<UnsafeOption> firstUnsafe(
    const OptionTable& table, const OptionValues& values, const QString& more)
{
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const OptionValue& v = valueAt(values, i);
        if (table.rows[i].kind != OptionKind::Valued || !v.ticked || v.value.trimmed().isEmpty())
            continue;
        // One value is one argument: a blank inside it would make two.
        const QString inner = v.value.trimmed();
        if (unsafeInLine(v.value) || inner.contains(u' ') || inner.contains(u'\t'))
            return UnsafeOption { QLatin1String(table.name), optionCaption(table.rows[i]), v.value };
    }
    if (unsafeInLine(more))
        return UnsafeOption { QLatin1String(table.name), QLatin1String(kMoreOptions), more };
    return std::nullopt;
}

} // namespace

std::optional<UnsafeOption> unsafeOptionValue(const BuildInputs& in)
{
    const std::pair<const OptionTable&, const StageSettings&> stages[] = {
        { bspOptions(), in.bsp },
        { visOptions(), in.vis },
        { lightOptions(), in.light },
        { vlightOptions(), in.vlight },
    };
    for (const auto& [table, stage] : stages)
        if (stage.mode == StageMode::Custom)
            if (auto bad = firstUnsafe(table, stage.options, stage.more))
                return bad;
    if (!in.basicAas || !in.botFile)
        return std::nullopt;
    if (auto bad
        = unsafeOptionValue(BotInputs { .bspcPath = {}, .folder = {}, .file = {}, .settings = *in.botFile }))
        return bad;
    // The bot file's own script checks its paths with the other names; here they are the line's.
    const OptionTable& bot = botOptions();
    for (std::size_t i = 0; i < bot.rows.size(); ++i) {
        const OptionValue& v = valueAt(in.botFile->options, i);
        if (bot.rows[i].kind == OptionKind::Path && v.ticked && unsafeForScript({ v.value }))
            return UnsafeOption { QLatin1String(bot.name), optionCaption(bot.rows[i]), v.value };
    }
    return std::nullopt;
}

std::optional<UnsafeOption> unsafeOptionValue(const BotInputs& in)
{
    return firstUnsafe(botOptions(), in.settings.options, in.settings.more);
}

QByteArray renderScript(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    return text.toLocal8Bit();
}

Status writeScriptFile(const QString& path, const QStringList& lines)
{
    // Written aside and renamed over the old script, so that a console starting meanwhile reads
    // the old script or the new one, never a part. No disk sync: a build must not wait for it.
    const QFileInfo target(path);
    QTemporaryFile aside(target.absolutePath() + u'/' + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!aside.open())
        return Failed { aside.errorString() };
    const QByteArray bytes = renderScript(lines);
    if (aside.write(bytes) != bytes.size() || !aside.flush())
        return Failed { aside.errorString() };
    aside.setPermissions(target.exists() ? QFile::permissions(path)
                                         : QFileDevice::ReadOwner | QFileDevice::WriteOwner
                | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // An old script is swapped with the new one and then removed: a rename over it would make
    // ext4 write the new one out first (its guard against empty files after a crash), a wait
    // that grows with the disk's load.
    const QByteArray from = QFile::encodeName(aside.fileName());
    const QByteArray to = QFile::encodeName(path);
    if (target.isFile() && !target.isSymLink()
        && ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0)
        return {}; // the aside name, which holds the old script now, goes with `aside`
    std::error_code error;
    std::filesystem::rename(from.toStdString(), to.toStdString(), error);
    if (error)
        return Failed { QString::fromLocal8Bit(error.message()) };
    aside.setAutoRemove(false);
    return {};
}

Status emptyFile(const QString& path)
{
    // Truncated in place: a script still appending to it (">>junk.txt") keeps writing to the
    // same, now empty, file.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Failed { file.errorString() };
    file.close();
    return {};
}

} // namespace tessark::scripttext
