// What the stand-ins of input_placeholders.cpp were asked, for tests. They go
// with that file.
#pragma once
#include <vector>

struct InputPlaceholderCalls {};
extern InputPlaceholderCalls gInputPlaceholderCalls;

void ResetInputPlaceholders();
