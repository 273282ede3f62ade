#pragma once

// The names Vantrel answers under on the session bus, as the tests call and check them. Plain
// strings, for the GIO tests and the Qt ones.

#include <string>

namespace tessark::testing::vantrelbus {

inline constexpr char kService[] = "net.tessark.Vantrel";
inline constexpr char kFactoryPath[] = "/net/tessark/Vantrel";
inline constexpr char kFactoryInterface[] = "net.tessark.Vantrel.ClassFactory";
// The objects the factory creates are "/net/tessark/Vantrel/CTessark/N", N from 1 on.
inline constexpr char kObjectFolder[] = "/net/tessark/Vantrel/CTessark";
inline constexpr char kObjectInterface[] = "net.tessark.Vantrel.CTessark";
inline constexpr char kDdePath[] = "/net/tessark/Vantrel/DDEForm";
inline constexpr char kDdeInterface[] = "net.tessark.Vantrel.Dde";
inline constexpr char kFailed[] = "net.tessark.Vantrel.Error.Failed";

inline std::string objectPath(int n)
{
    return std::string(kObjectFolder) + "/" + std::to_string(n);
}

} // namespace tessark::testing::vantrelbus
