#pragma once
// Paths brought to one spelling before they are compared.
#include <string>

// Every "\" becomes "/", then trailing "/" are dropped while the path is
// longer than one character (so "/" stays "/").
std::string NormalisePathForCompare(std::string path);
