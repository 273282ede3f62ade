/*
 * Keeps the list of offered profiles in step with the settings store, the model and the compilers'
 * answers, and runs what the user picks. Picks arrive as signals of the controls. A chosen profile
 * is written to the model, while saving, renaming, deleting and restoring go to the store and end
 * in report(), which reads the list again. reread() fills m_offered, and show() turns it into a
 * ProfileView. Pointers from current() lead into m_offered, so they hold only until the next
 * reread().
 */
#include "shell/ProfileCommands.h"

#include "scripttext/CompilerHelp.h"
#include "scripttext/CompilerOptions.h"
#include "settings/BuildSetting.h"
#include "settings/ShippedProfiles.h"

#include <algorithm>

namespace tessark::shell {

using platform::CompilerProbe;
using scripttext::HelpStage;
using settings::Profile;
using settings::Profiles;

namespace {

// The shipped profile that makes a release build as the editor's game pack does.
const QString kRelease = QStringLiteral("Final");

} // namespace

// The link's target is the profile's name, which the controls send back as the chosen one when the
// link is clicked. The bracket holds the first word of the shipped BSP options: "-meta -v" would
// give "(-meta, …)". A profile without a shipped counterpart gets no bracket.
QString releaseHint(const Profile& profile)
{
    const settings::ShippedProfile* shipped = settings::shippedProfile(profile.name);
    const QString first = shipped ? QString::fromLatin1(shipped->bsp.options).section(u' ', 0, 0) : QString();
    // Both values go in by one arg call, so a "%2" inside a profile's name stays plain text.
    return QStringLiteral("<a href=\"%1\">%1</a>: the editor's release build%2")
        .arg(profile.name.toHtmlEscaped(),
            first.isEmpty() ? QString() : QStringLiteral(" (%1, …)").arg(first));
}

ProfileCommands::ProfileCommands(Parts parts)
    : m_parts(parts)
{
    connect(&m_parts.controls, &ProfileControls::chosen, this, &ProfileCommands::choose);
    connect(&m_parts.controls, &ProfileControls::triggered, this, [this](ProfileAction action) {
        switch (action) {
        case ProfileAction::SaveAs:
            saveAs();
            break;
        case ProfileAction::Rename:
            renameCurrent();
            break;
        case ProfileAction::Delete:
            deleteCurrent();
            break;
        case ProfileAction::RestoreShipped:
            restoreShipped();
            break;
        }
    });
    connect(&m_parts.model, &settings::Model::changed, this, [this](settings::Model::Part part) {
        // Other paths can mean other compilers, hence other option lists and another offer. Any
        // other change can only alter which of the offered profiles matches, so showing again is
        // enough.
        if (part == settings::Model::Part::Paths) {
            askCompilers();
            reread();
        } else {
            show();
        }
    });
    // The stage lists are worth asking only of a compiler that lists its stages.
    connect(&m_parts.probe, &CompilerProbe::answered, this, [this](const QString& program) {
        // An answer from a program that is no longer the map compiler is passed over.
        if (program == m_parts.model.paths().mapCompiler)
            askCompilers();
    });
    connect(&m_parts.probe, &CompilerProbe::questionAnswered, this, [this](const CompilerProbe::Question& q) {
        // Each question is built anew from the present paths, so an answer to one asked under
        // earlier paths matches none and leaves the list alone.
        for (HelpStage stage : { HelpStage::Bsp, HelpStage::Vis, HelpStage::Light, HelpStage::Bot })
            if (q == question(stage)) {
                reread();
                return;
            }
    });
    askCompilers();
    reread();
}

// Asking, looking up an answer and recognising it all go through this one function, since an
// answer is found again only by the same program and arguments.
CompilerProbe::Question ProfileCommands::question(HelpStage stage) const
{
    const settings::Paths& paths = m_parts.model.paths();
    return { stage == HelpStage::Bot ? paths.botCompiler : paths.mapCompiler,
        scripttext::helpArguments(stage) };
}

void ProfileCommands::askCompilers()
{
    // The general help comes first: until it has been read and lists stages, nothing is asked, not
    // even of the bot compiler. The answered signal brings control back here.
    const QString& compiler = m_parts.model.paths().mapCompiler;
    if (compiler.isEmpty() || !scripttext::readCompilerHelp(m_parts.probe.lastAnswer(compiler)).listsStages)
        return;
    for (HelpStage stage : { HelpStage::Bsp, HelpStage::Vis, HelpStage::Light })
        m_parts.probe.ask(question(stage));
    if (!m_parts.model.paths().botCompiler.isEmpty())
        m_parts.probe.ask(question(HelpStage::Bot));
}

settings::CompilerOptionLists ProfileCommands::optionLists() const
{
    const auto list = [this](HelpStage stage) {
        const CompilerProbe::Question q = question(stage);
        // Without a program there is nothing to look up, and the stage counts as having no
        // options.
        return q.program.isEmpty() ? std::vector<scripttext::CompilerOption> {}
                                   : scripttext::readOptionList(m_parts.probe.lastAnswer(q), stage);
    };
    return { .bsp = list(HelpStage::Bsp),
        .vis = list(HelpStage::Vis),
        .light = list(HelpStage::Light),
        .bot = list(HelpStage::Bot) };
}

void ProfileCommands::reread()
{
    m_offered = Profiles(m_parts.store).offered(optionLists());
    show();
}

// The match is by setting, not by name: a profile picked and then altered by hand is no longer
// current. Of two profiles with equal settings, the first in the list is found.
const Profile* ProfileCommands::current() const
{
    const settings::BuildSetting setting = settings::buildSettingOf(m_parts.model);
    const auto found = std::find_if(
        m_offered.begin(), m_offered.end(), [&setting](const Profile& p) { return p.setting == setting; });
    return found == m_offered.end() ? nullptr : &*found;
}

void ProfileCommands::show()
{
    ProfileView view;
    for (const Profile& p : m_offered)
        view.names << p.name;
    if (const Profile* now = current()) {
        view.current = now->name;
        view.currentIsOwn = now->origin == Profile::Origin::User;
    } else if (settings::buildSettingOf(m_parts.model) == settings::firstRunSetting()) {
        // A setting never changed builds without -meta: the release build is one click away.
        const auto release = std::find_if(m_offered.begin(), m_offered.end(),
            [](const Profile& p) { return p.name == kRelease && p.origin == Profile::Origin::Shipped; });
        if (release != m_offered.end()) {
            view.hintName = release->name;
            view.hintText = releaseHint(*release);
        }
    }
    m_parts.controls.show(view);
}

void ProfileCommands::report(const Status& status)
{
    // The list is read and shown again after a failure too, which puts the choice back on the
    // profile that really applies.
    if (!status.ok())
        m_parts.presenter.message(&m_parts.owner, status.message(), dialogs::Style::Exclamation);
    reread();
}

void ProfileCommands::choose(const QString& name)
{
    const auto found = std::find_if(
        m_offered.begin(), m_offered.end(), [&name](const Profile& p) { return p.name == name; });
    if (found == m_offered.end())
        return report(Failed { QStringLiteral("There is no profile named \"%1\".").arg(name) });
    settings::apply(found->setting, m_parts.model);
    show();
}

void ProfileCommands::saveAs()
{
    const Profile* now = current();
    // Only a user's own profile proposes its name; from a shipped one or an unnamed setting the
    // field starts empty.
    const QString proposed = now && now->origin == Profile::Origin::User ? now->name : QString();
    const std::optional<QString> name = m_parts.chooser.chooseName(&m_parts.owner,
        QStringLiteral("Save as Profile"), QStringLiteral("The new profile's name:"), proposed);
    if (!name)
        return;
    report(Profiles(m_parts.store).saveAs(*name, settings::buildSettingOf(m_parts.model)));
}

void ProfileCommands::renameCurrent()
{
    const Profile* now = current();
    if (!now)
        return;
    // A copy, because the list that `now` points into may be replaced while the name is being
    // chosen.
    const QString from = now->name;
    const std::optional<QString> to = m_parts.chooser.chooseName(
        &m_parts.owner, QStringLiteral("Rename Profile"), QStringLiteral("The profile's new name:"), from);
    // A cancelled dialog or an unchanged name leaves the store untouched.
    if (!to || *to == from)
        return;
    report(Profiles(m_parts.store).rename(from, *to));
}

void ProfileCommands::deleteCurrent()
{
    if (const Profile* now = current())
        report(Profiles(m_parts.store).remove(QString(now->name)));
}

void ProfileCommands::restoreShipped()
{
    report(Profiles(m_parts.store).restoreShipped());
}

} // namespace tessark::shell
