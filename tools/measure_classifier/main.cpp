// Measures the thresholds of config.ini and the classifier's models. docs/data.md explains the choices.

#include "measure_classifier/Models.h"
#include "measure_classifier/Thresholds.h"
#include "utils/Diagnostics.h"

int main(int argc, char** argv) {
    using namespace Reassembly;
    if (argc != 2) {
        diagnose("Usage: measure_classifier DATA-FOLDER");
        return 2;
    }
    const tools::Corpus corpus = tools::loadCorpus();
    const tools::Thresholds thresholds = tools::measureThresholds(corpus);
    tools::writeConfiguration(argv[1], thresholds);
    tools::writeModels(argv[1], corpus, thresholds.jpegEntropy);
}
