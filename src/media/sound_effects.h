// Playing one sound effect by number, centred and at full level (the player's own movement).
#pragma once

void PlaySoundSimple(int sound);
