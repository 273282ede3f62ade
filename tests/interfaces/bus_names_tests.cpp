// The names written from the interface XML are the names the editor's plug-ins and Vantrel have
// always used, letter for letter.
#include "VantrelBusNames.h"

#include <gtest/gtest.h>

#include <string_view>

namespace names = tessark::busnames;

// Both ends of a bus call find each other by these strings at run time. A changed name would still
// compile, and a plug-in built with the old one would no longer reach its object or method, so the
// change has to show up here.
TEST(BusNames, areTheNamesTheEditorLinkHasAlwaysUsed)
{
    // The right-hand side is written out by hand and must not be taken from the constants, or the
    // comparison would prove nothing. D-Bus names are case-sensitive, so "strQ3path" and
    // "StrQ3path" are different names. Interfaces are written with dots and object paths with
    // slashes.
    const struct {
        std::string_view generated, expected;
    } cases[] = {
        { .generated = names::kService, .expected = "net.tessark.Vantrel" },
        { .generated = names::classfactory::kInterface, .expected = "net.tessark.Vantrel.ClassFactory" },
        { .generated = names::classfactory::kPath, .expected = "/net/tessark/Vantrel" },
        { .generated = names::classfactory::kCreateInstance, .expected = "CreateInstance" },
        { .generated = names::ctessark::kInterface, .expected = "net.tessark.Vantrel.CTessark" },
        { .generated = names::ctessark::kFolder, .expected = "/net/tessark/Vantrel/CTessark" },
        { .generated = names::ctessark::kRadiantSettings, .expected = "RadiantSettings" },
        { .generated = names::ctessark::kDispatchBSPCommand, .expected = "DispatchBSPCommand" },
        { .generated = names::ctessark::kDispatchBSPCommandWithProfile,
            .expected = "DispatchBSPCommandWithProfile" },
        { .generated = names::ctessark::kPing, .expected = "Ping" },
        { .generated = names::ctessark::kDoDDE, .expected = "DoDDE" },
        { .generated = names::ctessark::kEndListen, .expected = "EndListen" },
        { .generated = names::ctessark::kRelease, .expected = "Release" },
        { .generated = names::ctessark::kStrQ3path, .expected = "strQ3path" },
        { .generated = names::ctessark::kStrQ3pathLen, .expected = "strQ3pathLen" },
        { .generated = names::ctessark::kStrQ3pathNoFile, .expected = "strQ3pathNoFile" },
        { .generated = names::ctessark::kGamepath, .expected = "gamepath" },
        { .generated = names::ctessark::kMapname, .expected = "mapname" },
        { .generated = names::ctessark::kBasepath, .expected = "basepath" },
        { .generated = names::ctessark::kToolspath, .expected = "toolspath" },
        { .generated = names::dde::kInterface, .expected = "net.tessark.Vantrel.Dde" },
        { .generated = names::dde::kPath, .expected = "/net/tessark/Vantrel/DDEForm" },
        { .generated = names::dde::kInitiate, .expected = "Initiate" },
        { .generated = names::dde::kAdvise, .expected = "Advise" },
        { .generated = names::dde::kData, .expected = "Data" },
    };
    // string_view compares the characters, not the addresses. EXPECT_EQ goes on after a mismatch
    // and prints both strings, so one run shows every name that differs.
    for (const auto& c : cases)
        EXPECT_EQ(c.generated, c.expected);
}
