// Playing one sound effect by number.
#pragma once

void PlaySoundSimple(int sound);
