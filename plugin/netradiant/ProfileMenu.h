#pragma once

// The module's menu of builds with a profile, read from Vantrel's store: pure, so that it is
// tested alone against a store Vantrel wrote.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessark::netradiant {

// Vantrel's store: $XDG_CONFIG_HOME/Orvane.ini, else ~/.config/Orvane.ini.
std::string storeFile();

// The profiles' names in the store's text as Vantrel lists them: the shipped ones the user has
// not deleted, then the user's own in their order.
std::vector<std::string> profileNames(std::string_view storeText);

// The module's commands with one "Build Map (NAME)" per profile, as the editor's command list.
std::string commandList(const std::vector<std::string>& profiles);
// The profile of a "Build Map (NAME)" command; nothing for any other command.
std::optional<std::string> profileOfCommand(std::string_view command);

} // namespace tessark::netradiant
