/*
 * Copies each complete row of the grid listing (easting, northing, unit, scale factor,
 * convergence) onto the station of the same name, adding stations the table lacks.
 */
#include "ptexport/grid_input.hpp"

#include "common/grid_listing.hpp"

namespace korval::ptexport {

Reading ReadGridCoordinates(RecordFile& listing, StationTable& table, geodesy::LengthUnit unit) {
  for (const ListedStation& listed : ReadGridListing(listing)) {
    // The first incomplete row ends the reading: rows after it are never taken, and rows before it
    // stay in the table.
    if (!listed.complete) break;
    const GridListingRow& row = listed.row;
    ExportStation* station = table.FindOrAdd(row.name);
    // A full table stops the reading at once.
    if (station == nullptr) return Reading::kTableFull;
    station->easting = row.x;
    station->northing = row.y;
    station->grid_unit = unit;
    station->scale_factor = row.scale;
    station->convergence_sign = row.sign;
    station->convergence_degrees = row.degrees;
    station->convergence_minutes = row.minutes;
    station->convergence_seconds = row.seconds;
  }
  return Reading::kDone;
}

}  // namespace korval::ptexport
