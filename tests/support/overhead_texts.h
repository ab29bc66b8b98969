// The texts the world shows over its objects, as tests of the world and its messages look at them:
// made by the text layer (as in the client) and read back newest first.
#pragma once

#include <string>
#include <vector>

class StaticItem;

namespace testsupport {

// The world's texts go to the text layer from now on.
void UseOverheadTexts();
// The texts over an object, newest first (a Unicode text narrowed to its characters below 128).
std::vector<std::string> OverheadTextsOf(const StaticItem* object);

}  // namespace testsupport
