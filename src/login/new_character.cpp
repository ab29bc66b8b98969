#include "login/new_character.h"

NewCharacterData g_newCharacterData;
