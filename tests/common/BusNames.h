#pragma once

// The names Vantrel answers under on the session bus, as the tests call and check them: the
// generated names of the interface XML, plain strings for the GIO tests and the Qt ones.

#include "VantrelBusNames.h"

#include <string>

namespace tessark::testing::vantrelbus {

namespace names = tessark::busnames;

using tessark::busnames::kService;
inline constexpr auto& kFactoryPath = names::classfactory::kPath;
inline constexpr auto& kFactoryInterface = names::classfactory::kInterface;
// The objects the factory creates are kObjectFolder/N, N from 1 on.
inline constexpr auto& kObjectFolder = names::ctessark::kFolder;
inline constexpr auto& kObjectInterface = names::ctessark::kInterface;
inline constexpr auto& kDdePath = names::dde::kPath;
inline constexpr auto& kDdeInterface = names::dde::kInterface;
// The stand-in's failure, a name of the tests' own.
inline constexpr char kFailed[] = "net.tessark.Vantrel.Error.Failed";

inline std::string objectPath(int n)
{
    return std::string(kObjectFolder) + "/" + std::to_string(n);
}

} // namespace tessark::testing::vantrelbus
