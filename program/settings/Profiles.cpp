/*
 * Reads the numbered profile sections of the store into a list, merges that list with the shipped
 * profiles, and writes it back whole. A stored entry overrides the shipped profile of the same
 * name, with a setting of its own or with a deleted mark that hides it. Lookups by name go through
 * the merged list, while a change takes stored(), edits that vector and hands it to write(), which
 * numbers the sections anew.
 */
#include "settings/Profiles.h"

#include "settings/KeyTable.h"
#include "settings/SectionLoaders.h"

#include "ProfileStore.h"

#include <algorithm>

namespace tessark::settings {

namespace {

const QString kPrefix = QString::fromLatin1(profiles::kSectionPrefix);
const QString kName = QString::fromLatin1(profiles::kNameKey);
const QString kDeleted = QString::fromLatin1(profiles::kDeletedKey);

// "Profile12" is 12; any other section is none of the profiles'.
int numberOf(const QString& section)
{
    if (!section.startsWith(kPrefix))
        return 0;
    const QStringView digits = QStringView(section).mid(kPrefix.size());
    bool ok = false;
    const int n = digits.toInt(&ok);
    // The number must read back as the same digits, so "Profile012" gives 0 just as "Profile"
    // does. A section that gives 0 is neither read as a profile nor dropped by write().
    return ok && n > 0 && digits.toString() == QString::number(n) ? n : 0;
}

// A build key within a profile's section: "LIGHT.Samplesize#".
QString keyIn(const KeyDef& key)
{
    return QString::fromLatin1(key.section) + u'.' + QString::fromLatin1(key.key);
}

QString noSuchProfile(const QString& name)
{
    return QStringLiteral("There is no profile named \"%1\".").arg(name);
}

} // namespace

Status Profiles::checkName(const QString& name)
{
    if (name.trimmed().isEmpty())
        return Failed { QStringLiteral("A profile needs a name.") };
    // Each profile is one entry of the editor's menu, whose list this character separates.
    if (name.contains(QLatin1Char(profiles::kMenuSeparator)))
        return Failed { QStringLiteral("A profile's name cannot hold \"%1\": the editor's menu list uses it "
                                       "between its entries.")
                            .arg(QLatin1Char(profiles::kMenuSeparator)) };
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return Failed { QStringLiteral("A profile's name is one line of a menu: it cannot hold a line "
                                           "break, a tab or another control character.") };
    return {};
}

std::vector<Profiles::Stored> Profiles::stored() const
{
    std::vector<std::pair<int, QString>> sections;
    for (const QString& section : m_store.sections())
        if (const int n = numberOf(section))
            sections.emplace_back(n, section);
    if (sections.empty())
        return {};
    // Sorted by number, not by text: Profile2 comes before Profile10. list() shows the user's own
    // profiles in this order, and write() numbers them by it.
    std::sort(sections.begin(), sections.end());
    const BuildSetting base = firstRunSetting();
    std::vector<Stored> profiles;
    for (const auto& [n, section] : sections) {
        Stored p { .name = m_store.getSetting(section, kName, QString()), .setting = {} };
        if (p.name.isEmpty())
            continue;
        p.deleted = m_store.getSetting(section, kDeleted, QString()) == QLatin1String("True");
        // Each key as a load puts it (its rules run); a key the section lacks keeps the first
        // run's value, a value that does not convert too.
        Model model;
        settings::apply(base, model);
        const QStringList keys = m_store.keys(section);
        // The key table sets the order of the puts, not the store, since a put runs the model's
        // rules and the order can decide the outcome.
        for (const KeyDef& key : keyTable())
            if (inBuildSetting(key) && keys.contains(keyIn(key)))
                (void)put(key, m_store.getSetting(section, keyIn(key), QString()), model);
        p.setting = buildSettingOf(model);
        profiles.push_back(std::move(p));
    }
    return profiles;
}

Status Profiles::write(const std::vector<Stored>& profiles)
{
    // Every numbered section goes, also those of profiles that stay, because the entries are
    // numbered from 1 again. With Profile2 of three removed, the old Profile3 is written as
    // Profile2; without the drop it would also stay as Profile3.
    QStringList dropped;
    for (const QString& section : m_store.sections())
        if (numberOf(section))
            dropped << section;
    std::map<QString, QString> values;
    int n = 0;
    for (const Stored& p : profiles) {
        const QString section = kPrefix + QString::number(++n) + u'/';
        values[section + kName] = p.name;
        // A deleted entry needs only its name and the mark, as list() takes no setting from it.
        if (p.deleted) {
            values[section + kDeleted] = QStringLiteral("True");
            continue;
        }
        // The setting passes through a model so that textOf() gives each key the same text as an
        // ordinary save.
        Model model;
        settings::apply(p.setting, model);
        for (const KeyDef& key : keyTable())
            if (inBuildSetting(key))
                values[section + keyIn(key)] = textOf(key, model);
    }
    return m_store.replaceSections(dropped, values);
}

std::vector<Profile> Profiles::list() const
{
    return list([](const ShippedProfile&) { return true; });
}

std::vector<Profile> Profiles::list(const std::function<bool(const ShippedProfile&)>& shippedTaken) const
{
    const std::vector<Stored> kept = stored();
    const auto keptAs = [&kept](const QString& name) {
        return std::find_if(kept.begin(), kept.end(), [&name](const Stored& p) { return p.name == name; });
    };
    std::vector<Profile> profiles;
    for (const ShippedProfile& shipped : shippedProfiles()) {
        const QString name = QString::fromLatin1(shipped.name);
        const auto own = keptAs(name);
        // Without an entry the shipped setting counts, if the caller takes it. An entry gives the
        // user's setting without asking shippedTaken, and a deleted one gives nothing.
        if (own == kept.end()) {
            if (shippedTaken(shipped))
                profiles.push_back({ name, settingOf(shipped), Profile::Origin::Shipped });
        } else if (!own->deleted) {
            profiles.push_back({ name, own->setting, Profile::Origin::ShippedChanged });
        }
    }
    // A name twice (by hand) counts once, as find() sees it.
    QStringList seen;
    for (const Stored& p : kept)
        if (!p.deleted && !shippedProfile(p.name) && !seen.contains(p.name)) {
            seen << p.name;
            profiles.push_back({ p.name, p.setting, Profile::Origin::User });
        }
    return profiles;
}

std::optional<Profile> Profiles::find(const QString& name) const
{
    // A hidden shipped profile is not in this list, so apply(), rename() and remove() treat its
    // name as unknown.
    for (Profile& p : list())
        if (p.name == name)
            return std::move(p);
    return std::nullopt;
}

std::vector<Profile> Profiles::offered(const CompilerOptionLists& compilers) const
{
    // The settings of those left out are not made: at the start, before any compiler answered,
    // that is all of them.
    return list([&compilers](const ShippedProfile& shipped) { return compilersRun(shipped, compilers); });
}

Status Profiles::apply(const QString& name, Model& model) const
{
    const std::optional<Profile> profile = find(name);
    if (!profile)
        return Failed { noSuchProfile(name) };
    settings::apply(profile->setting, model);
    return {};
}

Status Profiles::saveAs(const QString& name, const BuildSetting& setting)
{
    if (Status valid = checkName(name); !valid.ok())
        return valid;
    std::vector<Stored> profiles = stored();
    // Deleted entries are searched too: saving under a hidden shipped name clears the mark, and
    // the profile shows again as ShippedChanged. An entry that exists keeps its place, a new one
    // goes last.
    const auto same
        = std::find_if(profiles.begin(), profiles.end(), [&name](const Stored& p) { return p.name == name; });
    if (same != profiles.end())
        *same = { name, false, setting };
    else
        profiles.push_back({ name, false, setting });
    return write(profiles);
}

Status Profiles::rename(const QString& from, const QString& to)
{
    const std::optional<Profile> profile = find(from);
    if (!profile)
        return Failed { noSuchProfile(from) };
    if (profile->origin != Profile::Origin::User)
        return Failed { QStringLiteral("\"%1\" is a shipped profile and keeps its name; save it as a new "
                                       "profile to give it another.")
                            .arg(from) };
    if (Status valid = checkName(to); !valid.ok())
        return valid;
    // find() does not see a hidden shipped profile, so shippedProfile() has to refuse that name as
    // well; otherwise the renamed entry would count as the shipped one. A profile's own name
    // passes.
    if (to != from && (find(to) || shippedProfile(to)))
        return Failed { QStringLiteral("There is a profile named \"%1\" already.").arg(to) };
    std::vector<Stored> profiles = stored();
    for (Stored& p : profiles)
        if (p.name == from)
            p.name = to;
    return write(profiles);
}

Status Profiles::remove(const QString& name)
{
    const std::optional<Profile> profile = find(name);
    if (!profile)
        return Failed { noSuchProfile(name) };
    std::vector<Stored> profiles = stored();
    std::erase_if(profiles, [&name](const Stored& p) { return p.name == name; });
    // With no entry left, list() would show the shipped profile again, so the mark replaces
    // whatever setting the user had saved for it. A user's own profile needs no mark and is simply
    // gone.
    if (profile->origin != Profile::Origin::User)
        profiles.push_back({ .name = name, .deleted = true, .setting = {} });
    return write(profiles);
}

Status Profiles::restoreShipped(const QString& name)
{
    if (!shippedProfile(name))
        return Failed { QStringLiteral("\"%1\" is not a shipped profile.").arg(name) };
    std::vector<Stored> profiles = stored();
    // Erasing the entry, changed or deleted, is the whole restore, since list() then falls back to
    // the shipped setting. When nothing was erased the store is not written.
    if (std::erase_if(profiles, [&name](const Stored& p) { return p.name == name; }) == 0)
        return {};
    return write(profiles);
}

Status Profiles::restoreShipped()
{
    std::vector<Stored> profiles = stored();
    if (std::erase_if(profiles, [](const Stored& p) { return shippedProfile(p.name) != nullptr; }) == 0)
        return {};
    return write(profiles);
}

} // namespace tessark::settings
