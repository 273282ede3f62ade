#pragma once

#include "common/Result.h"
#include "settings/BuildSetting.h"
#include "settings/ShippedProfiles.h"
#include "settings/Store.h"

#include <functional>
#include <optional>
#include <vector>

namespace tessark::settings {

struct Profile {
    enum class Origin { Shipped, ShippedChanged, User };
    QString name;
    BuildSetting setting;
    Origin origin = Origin::User;
};

// The build profiles: the shipped ones and the user's own, kept in sections of their own in the
// store. Nothing is cached; every change reaches the file at once, in one whole-file save. A
// shipped profile the user changed or deleted is kept as such until it is restored.
class Profiles {
public:
    explicit Profiles(Store& store)
        : m_store(store)
    {
    }

    // The shipped ones (as the user keeps them) in their order, then the user's own in theirs.
    std::vector<Profile> list() const;
    std::optional<Profile> find(const QString& name) const;
    // Those worth offering with these compilers: the shipped ones whose options they list (a
    // changed shipped one is the user's and always offered), and the user's own.
    std::vector<Profile> offered(const CompilerOptionLists& compilers) const;

    // The model holds the profile's setting; a later change is the current setting as any other.
    Status apply(const QString& name, Model& model) const;

    // Saves the setting under the name; a profile of that name (shipped or not) takes it.
    Status saveAs(const QString& name, const BuildSetting& setting);
    // The user's own profiles only: a shipped one keeps its name.
    Status rename(const QString& from, const QString& to);
    // A shipped one is only hidden, until it is restored.
    Status remove(const QString& name);
    // The shipped profile as shipped again; without a name, all of them.
    Status restoreShipped(const QString& name);
    Status restoreShipped();

    // Why a name cannot be a profile's, or nothing.
    static Status checkName(const QString& name);

private:
    struct Stored {
        QString name;
        bool deleted = false;
        BuildSetting setting;
    };
    std::vector<Stored> stored() const;
    // list() with only the shipped ones (as shipped) that `shippedTaken` takes.
    std::vector<Profile> list(const std::function<bool(const ShippedProfile&)>& shippedTaken) const;
    Status write(const std::vector<Stored>& profiles);

    Store& m_store;
};

} // namespace tessark::settings
