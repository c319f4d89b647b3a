#pragma once
// The result type lives in the base that the window toolkit shares; the script
// model's files keep including it from here.
#include "qirt/base/result.hpp"
