// The road of the character creation screens: which screen is open, and the Next and Back actions
// that move between the profession, appearance and start location screens and end in the commit.
#pragma once

class ProfessionGump;
class CharCreationGump;
class StartLocationGump;

// Each holds its screen while it exists; each screen's closing clears its own.
extern ProfessionGump* g_professionGump;
extern CharCreationGump* g_charCreationGump;
extern StartLocationGump* g_startLocationGump;

// Opens a fresh profession screen at top level and stores it.
void OpenProfessionScreen();

// The profession screen's Next (also run at once after a listed profession is chosen).
void ProfessionDone();
void ProfessionBack();
// The appearance screen's Next (and its Enter while Next is enabled) and Back (and Escape).
void CharCreationDone();
void CharCreationBack();
void StartLocationBack();
// The start location screen's Next, a double click on its map, or the hidden screen of a listed
// profession: completes the record from the appearance screen and starts the create step.
void CommitNewCharacterFromScreen(StartLocationGump* screen);

// Destroys every creation screen (the server's answer to the create step, the way back to the menu).
void CloseCreationScreens();
