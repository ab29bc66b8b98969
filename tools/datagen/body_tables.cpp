// "mobtypes.txt" (body, type keyword, hexadecimal flags), "bodyconv.def" (body and its number in the
// four expansion animation files) and "Equipconv.def" (body, equipment animation, converted
// animation, paperdoll gump, hexadecimal hue); '#' starts a comment in all three.
#include "datagen/body_tables.h"

#include "datagen/dataset.h"

namespace datagen {

bool WriteBodyTableFiles(const std::string& folder) {
  bool ok = WriteTextFile(folder, "mobtypes.txt",
                          "# body type flags\r\n"
                          "1\tMONSTER\t0\r\n"
                          "9\tMONSTER\t8\t# runs\r\n"
                          "150\tSEA_MONSTER\t0\r\n"
                          "200\tANIMAL\t2\r\n"
                          "201\tANIMAL\t20\r\n"
                          "276\tANIMAL\t0\t# the horse\r\n"
                          "463\tEQUIPMENT\t0\t# the shirt\r\n"
                          "475\tEQUIPMENT\t0\t# the helm\r\n"
                          "400\tHUMAN\t0\r\n"
                          "401\tHUMAN\t0\r\n"
                          "402\tHUMAN\t0\r\n"
                          "403\tHUMAN\t0\r\n"
                          "600\tEQUIPMENT\t1000\r\n"
                          "700\tMONSTER\t2040\r\n");
  ok &= WriteTextFile(folder, "bodyconv.def",
                      "# body anim2 anim3 anim4 anim5\n"
                      "1200 50 -1 -1 -1\n"
                      "1201 -1 120 -1 -1\n"
                      "300 -1 -1 12 -1\n");
  ok &= WriteTextFile(folder, "Equipconv.def",
                      "# body animation converted gump hue\n"
                      "605 470 600 -1 0\n"
                      "605 471 601 0 0\n"
                      "606 470 620 52000 3FF\n");
  return ok;
}

}  // namespace datagen
