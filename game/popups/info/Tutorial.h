#pragma once
// How to play: only the popup base's close button; its pages are content.
#include "engine/components.h"  // engine/ui.h needs the camera type first
#include "game/popups/Popup.h"

class Tutorial : public Popup {};
