#include "ScriptText.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>

#include <algorithm>

namespace tessark::scripttext {

namespace {

QString quoted(const QString& text)
{
    return u'"' + text + u'"';
}

// An option run: every piece ends with one blank, a valued piece carries its field as typed.
// A valued piece whose field is empty or blank is left out: the compiler would take the next
// argument, the map's path, for its value.
class Run {
public:
    Run& add(bool on, const char* option)
    {
        if (on)
            m_text += QLatin1String(option);
        return *this;
    }
    Run& add(bool on, const char* option, const QString& field)
    {
        if (on && !field.trimmed().isEmpty()) {
            m_text += QLatin1String(option);
            m_text += field;
            m_text += u' ';
        }
        return *this;
    }
    QString text() const { return m_text; }

private:
    QString m_text;
};

QString bspRun(const BspOptions& o)
{
    return Run()
        .add(o.draw, "-draw ")
        .add(o.expand, "-expand ")
        .add(o.fakemap, "-fakemap ")
        .add(o.fulldetail, "-fulldetail ")
        .add(o.glview, "-glview ")
        .add(o.leaktest, "-leaktest ")
        .add(o.micro, "-micro ")
        .add(o.nocurves, "-nocurves ")
        .add(o.nodetail, "-nodetail ")
        .add(o.nofill, "-nofill ")
        .add(o.nofog, "-nofog ")
        .add(o.noopt, "-noopt ")
        .add(o.nosubdivide, "-nosubdivide ")
        .add(o.notjunc, "-notjunc ")
        .add(o.nowater, "-nowater ")
        .add(o.onlyents, "-onlyents ")
        .add(o.onlytextures, "-onlytextures ")
        .add(o.verbose, "-v ")
        .add(o.verboseentities, "-verboseentities ")
        .add(o.threads, "-threads ", o.threadCount)
        .text();
}

QString visRun(const VisOptions& o, StageMode vlight)
{
    // VLIGHT needs the portal file, so any VLIGHT mode but None forces -saveprt.
    return Run()
        .add(o.fast, "-fast ")
        .add(o.nosort, "-nosort ")
        .add(o.saveprt || vlight != StageMode::None, "-saveprt ")
        .add(o.threads, "-threads ", o.threadCount)
        .add(o.verbose, "-v ")
        .text();
}

QString lightRun(const LightOptions& o)
{
    return Run()
        .add(o.area, "-area ", o.areaScale)
        .add(o.border, "-border ")
        .add(o.v, "-v ")
        .add(o.extra, "-extra ")
        .add(o.extrawide, "-extrawide ")
        .add(o.patchshadows, "-patchshadows ")
        .add(o.notrace, "-notrace ")
        .add(o.novertex, "-novertex ")
        .add(o.nogrid, "-nogrid ")
        .add(o.point, "-point ", o.pointScale)
        .add(o.samplesize, "-samplesize ", o.sampleSize)
        .add(o.threads, "-threads ", o.threadCount)
        .text();
}

QString vlightRun(const VlightOptions& o)
{
    return Run()
        .add(o.area, "-area ", o.areaScale)
        .add(o.noalphashading, "-noalphashading ")
        .add(o.nostiching, "-nostiching ")
        .add(o.nocolorshading, "-nocolorshading ")
        .add(o.novertex, "-novertex ")
        .add(o.nogrid, "-nogrid ")
        .add(o.v, "-v ")
        .add(o.point, "-point ", o.pointScale)
        .add(o.threads, "-threads ", o.threadCount)
        .add(o.samplesize, "-samplesize ", o.sampleSize)
        .text();
}

bool runs(StageMode mode)
{
    return mode == StageMode::Normal || mode == StageMode::Custom;
}

} // namespace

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
    const QString connectArg = in.connect ? QStringLiteral(" -connect 127.0.0.1:39000 ") : QStringLiteral(" ");
    // A compiler that knows -fs_basepath finds the game's textures and shaders through it; the
    // classic one sat in the game folder and found them by its own place.
    const QString compiler = quoted(in.q3mapPath) + (in.compiler.hasFsBasepath
                                                         ? QStringLiteral(" -fs_basepath ") + quoted(in.gamePath)
                                                         : QString());
    // A compiler without a -vlight stage would compile the .map again over the lit, vised .bsp;
    // "-light -fast" is what such compilers ran for -vlight while they still knew it.
    const QString vlightArg = in.compiler.listsStages && !in.compiler.hasVlight ? QStringLiteral(" -light -fast ")
                                                                                 : QStringLiteral(" -vlight ");

    auto stage = [&](StageMode mode, const QString& stageArg, const QString& customRun, const QString& file,
                     bool pause, QString& record) {
        if (!runs(mode))
            return;
        QString line = compiler + stageArg + (mode == StageMode::Custom ? customRun : QString()) +
                       quoted(in.mapFolder + in.sep + file);
        if (in.log)
            line += QStringLiteral(">>junk.txt");
        out.lines << line;
        record = line;
        if (pause)
            out.lines << QStringLiteral("pause");
    };

    stage(in.bsp, connectArg, bspRun(in.bspOptions), in.mapFile, in.pauseBsp, out.bspLine);
    stage(in.vis, QStringLiteral(" -vis "), visRun(in.visOptions, in.vlight), bspFile, in.pauseVis, out.visLine);
    stage(in.light, QStringLiteral(" -light "), lightRun(in.lightOptions), bspFile, in.pauseLight, out.lightLine);
    stage(in.vlight, vlightArg, vlightRun(in.vlightOptions), bspFile, in.pauseVlight,
          out.vlightLine);

    out.gameTypeArg = gameTypeArg(in.gameType, in.previousGameTypeArg);

    if (in.basicAas) {
        out.lines << quoted(in.bspcPath) + QStringLiteral(" -bsp2aas ") + quoted(in.mapFolder + in.sep + bspFile);
        out.lines << QStringLiteral("pause");
    }
    if (in.runQ3)
        out.lines << gameLine(in.gameExePath, out.gameTypeArg, in.gameArgs, out.mapBase);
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
                 const QString& mapBase)
{
    return quoted(gameExePath) + gameTypeArg + gameArgs + quoted(mapBase);
}

QString botLine(const BotInputs& in)
{
    QString line = quoted(in.bspcPath) + u' ';
    line += Run()
                .add(in.breathfirst, "-breadthfirst ") // the caption's spelling is no option of the tool
                .add(in.freetree, "-freetree ")
                .add(in.nocsg, "-nocsg ")
                .add(in.threads, "-threads ", in.threadCount)
                .add(in.noliquids, "-noliquids ")
                .add(in.optimize, "-optimize ")
                .add(in.noverbose, "-noverbose ")
                .add(in.nobrushmerge, "-nobrushmerge ")
                .text();
    if (in.cfg)
        line += QStringLiteral(" -cfg ") + quoted(in.cfgPath) + u' ';
    const char* modeText = nullptr;
    switch (in.mode) {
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
    if (in.output)
        line += QStringLiteral("-output ") + quoted(in.outputPath);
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

struct Valued {
    const char* stage;
    bool written;
    const char* option;
    bool on;
    const QString& value;
};

std::optional<UnsafeOption> firstUnsafe(std::initializer_list<Valued> options)
{
    for (const Valued& o : options) {
        if (!o.written || !o.on || o.value.trimmed().isEmpty())
            continue;
        for (QChar c : {u'"', u'<', u'>', u'\r', u'\n'})
            if (o.value.contains(c))
                return UnsafeOption{QLatin1String(o.stage), QLatin1String(o.option), o.value};
    }
    return std::nullopt;
}

} // namespace

std::optional<UnsafeOption> unsafeOptionValue(const BuildInputs& in)
{
    const bool bsp = in.bsp == StageMode::Custom, vis = in.vis == StageMode::Custom,
               light = in.light == StageMode::Custom, vlight = in.vlight == StageMode::Custom;
    const auto& b = in.bspOptions;
    const auto& v = in.visOptions;
    const auto& l = in.lightOptions;
    const auto& vl = in.vlightOptions;
    return firstUnsafe({
        {"BSP", bsp, "-threads", b.threads, b.threadCount},
        {"VIS", vis, "-threads", v.threads, v.threadCount},
        {"LIGHT", light, "-area", l.area, l.areaScale},
        {"LIGHT", light, "-point", l.point, l.pointScale},
        {"LIGHT", light, "-samplesize", l.samplesize, l.sampleSize},
        {"LIGHT", light, "-threads", l.threads, l.threadCount},
        {"VLIGHT", vlight, "-area", vl.area, vl.areaScale},
        {"VLIGHT", vlight, "-point", vl.point, vl.pointScale},
        {"VLIGHT", vlight, "-threads", vl.threads, vl.threadCount},
        {"VLIGHT", vlight, "-samplesize", vl.samplesize, vl.sampleSize},
    });
}

std::optional<UnsafeOption> unsafeOptionValue(const BotInputs& in)
{
    return firstUnsafe({{"bot file", true, "-threads", in.threads, in.threadCount}});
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

std::optional<QString> writeScriptFile(const QString& path, const QStringList& lines)
{
    // Written aside and renamed over the old script, so that a console starting meanwhile reads
    // the old script or the new one, never a part. No disk sync: a build must not wait for it.
    const QFileInfo target(path);
    QTemporaryFile aside(target.absolutePath() + u'/' + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!aside.open())
        return aside.errorString();
    const QByteArray bytes = renderScript(lines);
    if (aside.write(bytes) != bytes.size() || !aside.flush())
        return aside.errorString();
    aside.setPermissions(target.exists() ? QFile::permissions(path)
                                         : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                               QFileDevice::ReadOther);
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(aside.fileName()).toStdString(), QFile::encodeName(path).toStdString(), error);
    if (error)
        return QString::fromLocal8Bit(error.message());
    aside.setAutoRemove(false);
    return std::nullopt;
}

std::optional<QString> emptyFile(const QString& path)
{
    // Truncated in place: a script still appending to it (">>junk.txt") keeps writing to the
    // same, now empty, file.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return file.errorString();
    file.close();
    return std::nullopt;
}

} // namespace tessark::scripttext
