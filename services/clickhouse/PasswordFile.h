// A password kept in a file of its owner's, for the servers the suite reads:
// never on a command line, in a message or in a document.
#pragma once

#include <string>

// The password file's first line; only its owner may read the file (mode
// 600), as libpq asks of a password file. `whyNot` names the file.
bool ReadPasswordFile(const std::string& path, std::string* password, std::string* whyNot);
