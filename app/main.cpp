#include "app/main_sequence.h"
#include "failure/startup.h"

int main() {
    runStartUpChecks();
    runMainSequence();
}
