#pragma once

// Option values as a dialog would give them, named by the rows' store keys.

#include "scripttext/ScriptText.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

namespace tessark::scripttext::testing {

inline std::size_t rowOf(const OptionTable& table, std::string_view key)
{
    for (std::size_t row = 0; row < table.rows.size(); ++row)
        if (table.rows[row].key == key)
            return row;
    ADD_FAILURE() << table.section << " has no row " << key;
    return 0;
}

struct Tick {
    const char* key;
    QString value = {};
};

// The rows named ticked, with their fields; the others clear.
inline OptionValues ticked(const OptionTable& table, std::initializer_list<Tick> ticks)
{
    OptionValues values(table.rows.size());
    for (const Tick& t : ticks)
        values[rowOf(table, t.key)] = { .ticked = true, .value = t.value };
    return values;
}

// Every row ticked, the fields of those named filled.
inline OptionValues allTicked(const OptionTable& table, std::initializer_list<Tick> fields)
{
    OptionValues values = ticked(table, fields);
    for (OptionValue& v : values)
        v.ticked = true;
    return values;
}

} // namespace tessark::scripttext::testing
