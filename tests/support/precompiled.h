#pragma once
// The test programs' precompiled header (see tests/CMakeLists.txt): the headers nearly every test
// file parses. Only the standard library, Google Test and the engine, so the engine's own tests,
// which build without the game, share it. Each test file still includes what it uses.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/headless/headless_backend.h"
#include "engine/components.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/ui.h"
