/*
 * Describes the options of five compile stages as constant tables and offers lookups on them. Each
 * row ties the flag written on a command line to the key of its box, its place in a dialog and,
 * where it takes a value, the key and place of a second field. The accessors wrap the rows with a
 * section and a name, and for LIGHT and BSPC with a separate key order that is checked against the
 * rows at compile time. Nothing here changes at run time, so the references handed out stay valid
 * and may be shared.
 */
#include "scripttext/OptionTables.h"

#include <iterator>

namespace tessark::scripttext {

namespace {

using enum OptionKind;

// Tips that several stages show alike.
constexpr const char* kThreadsTip
    = "Number of threads used to compile the map. For the fastest compile times "
      "the number of threads is set to the number of system processors.";
constexpr const char* kVerboseTip = "Output verbose information.";
constexpr const char* kAreaTip = "This scales the light intensity of area lights.";
constexpr const char* kPointTip = "This scales the light intensity of point lights.";
constexpr const char* kSamplesizeTip = "Set the lightmap pixel size to NxN units. Default 16x16.";
constexpr const char* kNogridTip = "Don't calculate light grid for dynamic model lighting.";
constexpr const char* kNovertexTip = "Don't calculate vertex lighting.";

// clang-format off
constexpr OptionRow kBsp[] = {
    {.flag = "-draw ",            .key = "Draw",            .left = 120,  .top = 120},
    {.flag = "-expand ",          .key = "Expand",          .left = 120,  .top = 360},
    {.flag = "-fakemap ",         .key = "Fakemap",         .left = 120,  .top = 600},
    {.flag = "-fulldetail ",      .key = "Fulldetail",      .left = 120,  .top = 840},
    {.flag = "-glview ",          .key = "Glview",          .left = 120,  .top = 1080},
    {.flag = "-leaktest ",        .key = "Leaktest",        .left = 120,  .top = 1320},
    {.flag = "-micro ",           .key = "Micro",           .left = 120,  .top = 1560},
    {.flag = "-nocurves ",        .key = "Nocurves",        .left = 120,  .top = 1800},
    {.flag = "-nodetail ",        .key = "Nodetail",        .left = 120,  .top = 2040},
    {.flag = "-nofill ",          .key = "Nofill",          .left = 120,  .top = 2280},
    {.flag = "-nofog ",           .key = "Nofog",           .left = 1440, .top = 120},
    {.flag = "-noopt ",           .key = "Noopt",           .left = 1440, .top = 360},
    {.flag = "-nosubdivide ",     .key = "Nosubdivide",     .left = 1440, .top = 600},
    {.flag = "-notjunc ",         .key = "Notjunc",         .left = 1440, .top = 840},
    {.flag = "-nowater ",         .key = "Nowater",         .left = 1440, .top = 1080},
    {.flag = "-onlyents ",        .key = "Onlyents",        .left = 1440, .top = 1320},
    {.flag = "-onlytextures ",    .key = "Onlytextures",    .left = 1440, .top = 1560, .disabled = true},
    {.flag = "-v ", .caption = "-v (verbose)", .key = "Verbose", .left = 1440, .top = 1800},
    {.flag = "-verboseentities ", .key = "Verboseentities", .left = 1440, .top = 2040},
    {.flag = "-threads ", .key = "Threads", .valueKey = "Threads#", .kind = Valued,
     .left = 1440, .top = 2280, .fieldLeft = 2520, .fieldWidth = 495, .maxLength = 2},
};

// A key need not follow from its flag: "-nosort " is kept under "Sort", so neither can be derived
// from the other. Rows also need not stand in screen order; "-threads " comes before "-v " though
// it is placed lower.
constexpr OptionRow kVis[] = {
    {.flag = "-fast ", .key = "Fast", .left = 120, .top = 240,
     .tip = "Only calculate a very loose visiblity list. It doesn't take much time to calculate but a lot "
            "more polygons will be drawn by the Q3 engine than necesary."},
    {.flag = "-nosort ", .key = "Sort", .left = 1560, .top = 240,
     .tip = "Don't sort the portals on complexity. Sorting mostly speeds up visibility calculations "
            "because more complex portals can use information from less complex portals."},
    // VLIGHT reads the portal file, so any VLIGHT mode but None keeps it.
    {.flag = "-saveprt ", .key = "Saveprt", .left = 120, .top = 480, .forVlight = true,
     .tip = "Don't delete the .prt file after creating the visibility list."},
    {.flag = "-threads ", .key = "Threads", .valueKey = "Threads#", .kind = Valued,
     .left = 120, .top = 720, .fieldLeft = 1200, .fieldWidth = 495, .maxLength = 2, .tip = kThreadsTip},
    {.flag = "-v ", .caption = "-v (verbose)", .key = "Verbose", .left = 1560, .top = 480,
     .tip = kVerboseTip},
};

// The verbose switch has the key "V" here and in kVlight but "Verbose" in kBsp and kVis, so a key
// means something only together with its table. Without a caption of its own it shows as "-v". A
// new row, and its value key if it has one, also needs a place in kLightKeyOrder.
constexpr OptionRow kLight[] = {
    {.flag = "-area ", .key = "Area", .valueKey = "Area#", .kind = Valued, .valueDefault = "0",
     .left = 120, .top = 1440, .fieldLeft = 1320, .fieldWidth = 495, .maxLength = 2, .tip = kAreaTip},
    {.flag = "-border ", .key = "Border", .left = 120, .top = 240,
     .tip = "Create a debugging border around the lightmap."},
    {.flag = "-v ", .key = "V", .left = 1680, .top = 720, .tip = kVerboseTip},
    {.flag = "-extra ", .key = "Extra", .left = 120, .top = 480,
     .tip = "Take four samples per lightmap pixel and store the average light value of these four samples "
            "for the actual lightmap pixel. This super sampling is used for anti-aliasing."},
    {.flag = "-extrawide ", .key = "Extrawide", .left = 1680, .top = 240,
     .tip = "Just like -extra four samples per lightmap pixel are calculated. However the average of 12 "
            "samples is stored per lightmap pixel. "},
    {.flag = "-patchshadows ", .key = "Patchshadows", .left = 120, .top = 720,
     .tip = "Enable patches casting shadows."},
    {.flag = "-notrace ", .key = "Notrace", .left = 1680, .top = 480,
     .tip = "No light tracing is performed. As a result no shadows will be casted."},
    {.flag = "-novertex ", .key = "Novertex", .left = 120, .top = 960, .tip = kNovertexTip},
    {.flag = "-nogrid ", .key = "Nogrid", .left = 1680, .top = 960, .tip = kNogridTip},
    {.flag = "-point ", .key = "Point", .valueKey = "Point#", .kind = Valued, .valueDefault = "0",
     .left = 120, .top = 1680, .fieldLeft = 1320, .fieldWidth = 495, .maxLength = 2, .tip = kPointTip},
    {.flag = "-samplesize ", .key = "Samplesize", .valueKey = "Samplesize#", .kind = Valued, .valueDefault = "16x16",
     .left = 120, .top = 1200, .fieldLeft = 1320, .fieldWidth = 855, .maxLength = 9, .tip = kSamplesizeTip},
    {.flag = "-threads ", .key = "Threads", .valueKey = "Threads#", .kind = Valued, .valueDefault = "0",
     .left = 120, .top = 1920, .fieldLeft = 1320, .fieldWidth = 495, .maxLength = 2, .tip = kThreadsTip},
};

// Seven of the ten rows repeat a flag, key, default and tip of kLight at other coordinates. A
// change to one of those options usually has to be made in both tables. The shared keys do not
// clash because the two tables carry different section names.
constexpr OptionRow kVlight[] = {
    {.flag = "-area ", .key = "Area", .valueKey = "Area#", .kind = Valued, .valueDefault = "0",
     .left = 120, .top = 1200, .fieldLeft = 1560, .fieldWidth = 495, .maxLength = 2, .tip = kAreaTip},
    {.flag = "-noalphashading ", .key = "Noalphashading", .left = 120, .top = 240,
     .tip = "Don't use alpha shading."},
    {.flag = "-nostiching ", .key = "Nostiching", .left = 1920, .top = 240,
     .tip = "No polygon stitching before lighting."},
    {.flag = "-nocolorshading ", .key = "Nocolorshading", .left = 120, .top = 480,
     .tip = "Don't use colored alpha shading."},
    {.flag = "-novertex ", .key = "Novertex", .left = 120, .top = 720, .tip = kNovertexTip},
    {.flag = "-nogrid ", .key = "Nogrid", .left = 1920, .top = 720, .tip = kNogridTip},
    {.flag = "-v ", .key = "V", .left = 1920, .top = 480, .tip = kVerboseTip},
    {.flag = "-point ", .key = "Point", .valueKey = "Point#", .kind = Valued, .valueDefault = "0",
     .left = 120, .top = 1440, .fieldLeft = 1560, .fieldWidth = 495, .maxLength = 2, .tip = kPointTip},
    {.flag = "-threads ", .key = "Threads", .valueKey = "Threads#", .kind = Valued, .valueDefault = "0",
     .left = 120, .top = 1680, .fieldLeft = 1560, .fieldWidth = 495, .maxLength = 2, .tip = kThreadsTip},
    {.flag = "-samplesize ", .key = "Samplesize", .valueKey = "Samplesize#", .kind = Valued, .valueDefault = "16x16",
     .left = 120, .top = 960, .fieldLeft = 1560, .fieldWidth = 855, .maxLength = 9, .tip = kSamplesizeTip},
};

// The switches stand in the dialog's "Options" frame and are placed within it.
constexpr OptionRow kBot[] = {
    // The caption's spelling is no option of the tool.
    {.flag = "-breadthfirst ", .caption = "-breathfirst", .key = "Breathfirst", .left = 120, .top = 540,
     .onlyIn = OnlyIn::Bsp2aas},
    {.flag = "-freetree ",     .key = "Freetree",     .left = 120, .top = 1260, .onlyIn = OnlyIn::Bsp2aas},
    {.flag = "-nocsg ",        .key = "Nocsg",        .left = 120, .top = 1500, .onlyIn = OnlyIn::Bsp2aas},
    {.flag = "-threads ", .key = "Threads", .valueKey = "Threads#", .kind = Valued, .valueDefault = "0",
     .left = 2760, .top = 3480, .fieldLeft = 3960, .fieldWidth = 495},
    {.flag = "-noliquids ",    .key = "Noliquids",    .left = 120, .top = 1020, .onlyIn = OnlyIn::Bsp2map},
    {.flag = "-optimize ",     .key = "Optimize",     .left = 120, .top = 1740, .onlyIn = OnlyIn::Bsp2aas},
    {.flag = "-noverbose ",    .key = "Noverbose",    .left = 120, .top = 300, .onlyIn = OnlyIn::Bsp2aas},
    {.flag = "-nobrushmerge ", .key = "Nobrushmerge", .left = 120, .top = 780, .onlyIn = OnlyIn::Bsp2map},
    {.flag = "-cfg ", .key = "Cfg", .valueKey = "Cfgpath", .kind = Path,
     .left = 120, .top = 3720, .fieldLeft = 1140, .fieldWidth = 3075},
    {.flag = "-output ", .key = "Output", .valueKey = "Outputpath", .kind = Path,
     .left = 120, .top = 4080, .fieldLeft = 1140, .fieldWidth = 3075, .clearedWithBox = true},
};
// clang-format on

// LIGHT and BSPC copy their keys in an order older than their rows'.
constexpr const char* kLightKeyOrder[]
    = { "Area", "Border", "V", "Extra", "Extrawide", "Patchshadows", "Notrace", "Point", "Threads",
          "Samplesize", "Novertex", "Nogrid", "Area#", "Point#", "Threads#", "Samplesize#" };
// Boxes come first, then the three value fields. The entries are keys, not flags: "Breathfirst"
// must match the row's key, although its flag is spelled "-breadthfirst ".
constexpr const char* kBotKeyOrder[] = { "Cfg", "Breathfirst", "Freetree", "Threads", "Output",
    "Nobrushmerge", "Nocsg", "Noliquids", "Noverbose", "Optimize", "Threads#", "Outputpath", "Cfgpath" };

// Compares the text of two strings, not their addresses, and can run in a constant expression,
// which the static_asserts below need. Neither pointer may be null.
constexpr bool same(const char* a, const char* b)
{
    // Stops at the first difference or at the end of `a`. If `b` is shorter, its terminator is the
    // difference, so neither string is read past its end.
    while (*a && *a == *b)
        ++a, ++b;
    // Equal only if both stopped at their terminators: for "Area" and "Area#" the loop ends with a
    // null against '#', which gives false.
    return *a == *b;
}

// Each key of an order names a box or a field of its table, once.
template <std::size_t N, std::size_t M>
constexpr bool orderFits(const OptionRow (&rows)[N], const char* const (&order)[M])
{
    // Quadratic searches are fine here, as the function is only evaluated by the compiler on short
    // tables.
    for (std::size_t i = 0; i < M; ++i) {
        int found = 0;
        // Box keys and value keys are counted together because an order mixes both. Rows without a
        // field have a null valueKey, which must be tested before same() reads it.
        for (const OptionRow& row : rows)
            found += same(row.key, order[i]) + (row.valueKey && same(row.valueKey, order[i]));
        // 0 means a misspelled or removed key; 2 or more means that the name is ambiguous within
        // the table.
        if (found != 1)
            return false;
        // Looking back at the earlier entries is enough to find a key listed twice, since every
        // pair is met once.
        for (std::size_t j = 0; j < i; ++j)
            if (same(order[j], order[i]))
                return false;
    }
    return true;
}
// Renaming a key in kLight without changing the order stops the build here. The check goes from
// the order to the rows only: a row whose key is not listed still compiles.
static_assert(orderFits(kLight, kLightKeyOrder), "LIGHT's key order names keys of its rows");
static_assert(orderFits(kBot, kBotKeyOrder), "the bot file's key order names keys of its rows");

} // namespace

// The table is a constexpr local static, built at compile time, so calling this during the
// start-up of other static objects is fine too.
const OptionTable& bspOptions()
{
    static constexpr OptionTable table { .section = "BSP", .name = "BSP", .rows = kBsp };
    return table;
}

// No key order is given, as for BSP and VLIGHT; only LIGHT and the bot file set one.
const OptionTable& visOptions()
{
    static constexpr OptionTable table { .section = "VIS", .name = "VIS", .rows = kVis };
    return table;
}

const OptionTable& lightOptions()
{
    // Both arrays belong together: kLightKeyOrder is checked against kLight alone and must not be
    // paired with other rows, not even the similar ones of kVlight.
    static constexpr OptionTable table {
        .section = "LIGHT", .name = "LIGHT", .rows = kLight, .keyOrder = kLightKeyOrder
    };
    return table;
}

const OptionTable& vlightOptions()
{
    static constexpr OptionTable table { .section = "VLIGHT", .name = "VLIGHT", .rows = kVlight };
    return table;
}

// Section and name differ here, "BSPC" against "bot file", while they are alike in the other four
// tables. Code that needs one must not take the other for it.
const OptionTable& botOptions()
{
    static constexpr OptionTable table {
        .section = "BSPC", .name = "bot file", .rows = kBot, .keyOrder = kBotKeyOrder
    };
    return table;
}

// The text to show for a row, which is not always what is written to the command line: "-v " shows
// as "-v (verbose)" where the row has that caption.
QString optionCaption(const OptionRow& row)
{
    if (row.caption)
        return QString::fromLatin1(row.caption);
    // Without a caption the flag itself is shown, so "-draw " becomes "-draw". A flag entered
    // without its final blank would lose its last letter here.
    QString caption = QString::fromLatin1(row.flag);
    caption.chop(1); // the blank that ends every flag
    return caption;
}

// Gives the index of the row whose box has this key, or rows.size() when there is none, so callers
// must compare before they index. Value keys are not searched: in kVis "Saveprt" gives 2, but
// "Threads#" gives 5, the number of rows. The comparison is case-sensitive.
std::size_t rowOfKey(const OptionTable& table, const char* key)
{
    std::size_t row = 0;
    // The bounds test has to come first, as it keeps the index from reading one row past the end
    // when no key matches.
    while (row < table.rows.size() && !same(table.rows[row].key, key))
        ++row;
    return row;
}

} // namespace tessark::scripttext
