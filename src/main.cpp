#include "src/run.h"

int main() {
  korvi::run();
  return 0;
}
