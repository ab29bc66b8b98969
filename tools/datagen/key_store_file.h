// "keystore.txt": the machine-wide settings an installer leaves (key path, value name, type and value
// split by TAB): the company's key with the product's executable name below it.
#pragma once

#include <string>

namespace datagen {

bool WriteKeyStoreFile(const std::string& folder);

}  // namespace datagen
