#pragma once
// The popup identifiers. Values not listed are not used; content and saves name them by number too,
// so the gaps stay.
#include <string>

#include "engine/registry.h"

enum class POP_UP : int {
    setting = 0,
    loading = 1,
    rate_us = 2,
    tutorial = 3,
    about_us = 4,
    hint = 6,
    no_internet = 7,
    more_gems = 8,
    skip_puzzle = 9,
    watch_ads = 12,
    get_free_gold = 13,
};

HH_ENUM(POP_UP, {{"setting", POP_UP::setting},
                 {"loading", POP_UP::loading},
                 {"rate_us", POP_UP::rate_us},
                 {"tutorial", POP_UP::tutorial},
                 {"about_us", POP_UP::about_us},
                 {"hint", POP_UP::hint},
                 {"no_internet", POP_UP::no_internet},
                 {"more_gems", POP_UP::more_gems},
                 {"skip_puzzle", POP_UP::skip_puzzle},
                 {"watch_ads", POP_UP::watch_ads},
                 {"get_free_gold", POP_UP::get_free_gold}})

// The identifier's name ("setting"), or its number for a value outside the table.
std::string PopupName(POP_UP _popup);
// The identifier named `_name`; false when no popup has that name.
bool PopupByName(const std::string& _name, POP_UP& _out);
