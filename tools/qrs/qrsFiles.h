// qrsFiles: whole-file reads and all-or-nothing writes for the archive tools.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Reads the whole file. False with a one-line Error naming the file otherwise.
bool ReadWholeFile(const std::string& Path, std::vector<uint8_t>& Bytes, std::string& Error);

// Writes Bytes to a temporary file beside Path and renames it over Path, so
// readers see the old file or the complete new one, and a failure leaves
// nothing behind. False with a one-line Error naming the file otherwise.
bool ReplaceFileContents(const std::string& Path, std::span<const uint8_t> Bytes, std::string& Error);
