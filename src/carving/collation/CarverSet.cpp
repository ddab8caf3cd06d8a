/*
 * Builds one carver per supported file type and hands signature hits to the one that fits.
 * createCarvers fills the map, carverOf picks from it, and the two carve methods run the chosen
 * carver from the hit's block. Header carves are charged, by the window's effort count, to an
 * allowance kept per type; keyword carves are not. Without a carver the answer is Stop at the
 * hit's own block, so the caller still gets a usable extent.
 */
#include "carving/collation/CarverSet.h"

#include "carving/carvers/SequentialCarverBmp.h"
#include "carving/carvers/SequentialCarverExe.h"
#include "carving/carvers/SequentialCarverGif.h"
#include "carving/carvers/SequentialCarverHtml.h"
#include "carving/carvers/SequentialCarverJpg.h"
#include "carving/carvers/SequentialCarverMp3.h"
#include "carving/carvers/SequentialCarverMsOffice.h"
#include "carving/carvers/SequentialCarverPdf.h"
#include "carving/carvers/SequentialCarverPng.h"
#include "carving/carvers/SequentialCarverQt.h"
#include "carving/carvers/SequentialCarverRaw.h"
#include "carving/carvers/SequentialCarverRawTiff.h"
#include "carving/carvers/SequentialCarverRiff.h"
#include "carving/carvers/SequentialCarverZip.h"
#include "carving/carvers/sht/SHTConfiguration.h"
#include "carving/config/Configuration.h"
#include "utils/Diagnostics.h"

namespace Reassembly {

using enum FileType;

template <class Carver>
SequentialCarver& CarverSet::create(FileType type) {
    // Filling a slot again destroys the carver that was in it, so a reference from an earlier call
    // dies here.
    return *(carvers_[type] = std::make_unique<Carver>());
}

// The JPEG tables are checked before the map is touched, so a failure leaves the carvers as they
// were.
bool CarverSet::createCarvers() {
    SHTConfiguration jpeg(kJpegRightProbabilityFile, kJpegWrongProbabilityFile, Jpeg, jpegScorer_);
    if (!jpeg.isLoaded()) {
        diagnose("_ERROR_ problem in loading files in JpegConfiguration for SHT handling");
        return false;
    }
    jpeg.setStopAtFragmentationPoint(false);

    CIFFConfiguration ciff;
    GenericCarverConfiguration generic;
    PDFConfiguration pdf;
    ciff.blockSize = generic.blockSize = pdf.blockSize = window_.blockSize();

    create<SequentialCarverJpg>(Jpeg).configure(jpeg);
    create<SequentialCarverPng>(Png);
    create<SequentialCarverRawCiff>(Crw).configure(ciff);
    create<SequentialCarverRawNef>(Nef).configure(generic);
    create<SequentialCarverRawOrf>(Orf).configure(generic);
    create<SequentialCarverRawArw>(Arw).configure(generic);
    create<SequentialCarverRawDng>(Dng).configure(generic);
    create<SequentialCarverRawTiff>(Tiff).configure(generic);
    create<SequentialCarverRawCr2>(Cr2).configure(generic);
    create<SequentialCarverPdf>(Pdf).configure(pdf);
    create<SequentialCarverMp3>(Mp3);
    create<SequentialCarverRiff>(Avi);
    create<SequentialCarverZip>(Zip).configure(generic);
    create<SequentialCarverQt>(Mov);
    create<SequentialCarverBmp>(Bmp);
    create<SequentialCarverMsOffice>(Office);
    create<SequentialCarverHtml>(Html);
    create<SequentialCarverExe>(Exe);
    create<SequentialCarverGif>(Gif);
    return true;
}

SequentialCarver* CarverSet::carverOf(FileType type) const {
    // A program's header is noted, but not followed.
    if (type == Exe) return nullptr;
    // These three share the carver stored under Office. An Xls hit runs that carver, yet keeps Xls
    // as its reported type and as the key of its allowance.
    const bool isCompoundFile = type == Doc || type == Ppt || type == Xls;
    const auto found = carvers_.find(isCompoundFile ? Office : type);
    return found == carvers_.end() ? nullptr : found->second.get();
}

CarverSet::Extent CarverSet::carveHeaderHit(FileType type, BlockNumber block) {
    SequentialCarver* carver = carverOf(type);
    CarveAllowance& allowance = allowances_.try_emplace(type, window_).first->second;
    if (!carver || !allowance.allowsCarveAt(block)) return {{CarveResult::Stop, block}, type};

    const int64_t effortBefore = window_.effort();
    const Carve carve = carver->carveFromHeader(window_, block);
    // The cost is known only afterwards, so the balance may go negative: with 1,000 left, a carve
    // that uses 5,000 still finishes and leaves -4,000. Headers of this type are then refused
    // until the blocks passed lift it above zero.
    allowance.spend(window_.effort() - effortBefore);
    // The cast holds only while createCarvers stores a SequentialCarverRawTiff under Tiff.
    return {carve, type == Tiff ? static_cast<SequentialCarverRawTiff*>(carver)->detectedType() : type};
}

CarverSet::Extent CarverSet::carveKeywordHit(FileType type, BlockNumber block, std::string_view label,
                                             uint32_t hitOffset) {
    SequentialCarver* carver = carverOf(type);
    if (!carver) return {{CarveResult::Stop, block}, type};
    return {carver->carveFromKeyword(window_, block, label, hitOffset), type};
}

}  // namespace Reassembly
