#include "platform/zelkor/ntv2_api.h"

#include "platform/zelkor/ntv2grid.h"
#include "platform/zelkor/zelkorinternal.h"

namespace {

bool refuse(zelkor::Ntv2Error error)
{
    zelkor::setLastError(error.de, error.en);
    return false;
}

bool readHeaders(const std::string& file, int format, zelkor::Ntv2Grid& grid)
{
    zelkor::Ntv2Error error;
    bool ok = false;
    if (format == kNtvFormatBinary)
        ok = zelkor::readNtv2BinaryFile(file, zelkor::Ntv2Read::HeadersOnly, grid, error);
    else if (format == kNtvFormatAscii)
        ok = zelkor::readNtv2AsciiFile(file, zelkor::Ntv2Read::HeadersOnly, grid, error);
    else
        error = {"unbekanntes Format der Gitterdatei", "unknown grid file format"};
    return ok || refuse(std::move(error));
}

} // namespace

bool getntvheader(const std::string& file, int format, std::string& text)
{
    zelkor::Ntv2Grid grid;
    if (!readHeaders(file, format, grid))
        return false;
    text = zelkor::formatNtv2Overview(grid.overview);
    return true;
}

bool getntvgridheader(const std::string& file, int format, int subGrid, std::string& text)
{
    zelkor::Ntv2Grid grid;
    if (!readHeaders(file, format, grid))
        return false;
    if (subGrid < 0 || static_cast<std::size_t>(subGrid) > grid.subGrids.size())
        return refuse({"kein solches Teilgitter", "no such sub-grid"});
    text = zelkor::formatNtv2SubGridHeaders(grid, subGrid);
    return true;
}

bool convntvascii2bin(const std::string& asciiFile, const std::string& binaryFile)
{
    zelkor::Ntv2Error error;
    if (!zelkor::convertNtv2AsciiToBinary(asciiFile, binaryFile, error))
        return refuse(std::move(error));
    return true;
}
