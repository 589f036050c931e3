#pragma once

#include "ByteText.h"

#include <string>

// The program file as the system reports it for the running process; a file deleted since
// it was started keeps its own name, without the mark the kernel adds to it.
ByteText ProgramFilePath();

// A file name's bytes as text: UTF-8, where a sequence that is none stands for "?".
ByteText FileNameText(const std::string& bytes);
