#pragma once
// How to play: only the popup base's close button; its pages are content.
#include "game/popups/Popup.h"

class Tutorial : public Popup {};
