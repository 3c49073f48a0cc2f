#pragma once

// The help page of the program: the six keys of each input method and every
// key of the score window with what it does, in Japanese and in English, each
// language with its index of the keys and a search over them.

#include <string>

std::string helpPageHtml();
