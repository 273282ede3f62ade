#pragma once

// What each option of the compile stages and of the bot compiler is: its flag as the script
// writes it, its caption, its store keys and defaults, and its place in its dialog. The writers,
// the value check, the store's key table and the dialogs all walk these rows.

#include <QString>

#include <cstddef>
#include <span>

namespace tessark::scripttext {

enum class OptionKind {
    Switch, // the flag alone
    Valued, // the flag and its field as typed; left out while the field is blank
    Path, // the flag and a quoted path, empty or not; the bot line gives it its place
};

// The bot file's modes in which an option can be set; in the others it goes clear.
enum class OnlyIn { Any, Bsp2aas, Bsp2map };

struct OptionRow {
    const char* flag; // as the line writes it, its blank included
    const char* caption = nullptr; // the dialog's, where it is not the flag without its blank
    const char* key; // the tick box's store key
    const char* valueKey = nullptr; // the field's store key
    OptionKind kind = OptionKind::Switch;
    const char* boxDefault = "0";
    const char* valueDefault = "";
    // The place in the dialog, in twips. Without a field the box reaches to the next box of its
    // line or to the dialog's edge.
    int left = 0, top = 0;
    int fieldLeft = 0, fieldWidth = 0;
    int maxLength = 0; // of the field; 0 leaves it unlimited
    bool disabled = false;
    bool forVlight = false; // written also in any VLIGHT mode but None: VLIGHT reads what it keeps
    OnlyIn onlyIn = OnlyIn::Any;
    bool clearedWithBox = false; // the field empties as its box goes clear
    const char* tip = nullptr;
};

struct OptionTable {
    const char* section; // in the store
    const char* name; // in messages: "the LIGHT option ..."
    std::span<const OptionRow> rows; // in the order the line writes them
    // Store keys that its routine copies first, in this order, where that order is older than the
    // rows'; the others follow, tick boxes before fields.
    std::span<const char* const> keyOrder = {};
};

const OptionTable& bspOptions();
const OptionTable& visOptions();
const OptionTable& lightOptions();
const OptionTable& vlightOptions();
const OptionTable& botOptions();

QString optionCaption(const OptionRow& row);

// The row whose tick box has the store key `key`; the table's size when none has.
std::size_t rowOfKey(const OptionTable& table, const char* key);

} // namespace tessark::scripttext
