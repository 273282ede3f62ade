#pragma once

#include <QByteArray>

namespace tessark::scripttext {

// What a map compiler tells of itself when run with "-help". A compiler that prints no stage
// list (it failed, hung, or is of the old kind) is the classic compiler: all false.
struct CompilerTraits {
    bool listsStages = false; // a "Stages:" list with at least one entry
    bool hasVlight = false; // "-vlight" is among the stages
    bool hasFsBasepath = false; // "-fs_basepath" is among the options
    bool hasFsGame = false; // "-fs_game" is among the options
    bool hasFsBasegame = false; // "-fs_basegame" is among the options
    bool hasConnect = false; // "-connect" is among the options: every stage can talk to the editor
};

CompilerTraits readCompilerHelp(const QByteArray& output);

} // namespace tessark::scripttext
