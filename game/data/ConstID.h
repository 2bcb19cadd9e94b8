#pragma once
#include <string>

// Texts shared by several props.
struct ConstID {
    // The info text of a locked object.
    inline static const std::string LOCKED = "Locked";
};
