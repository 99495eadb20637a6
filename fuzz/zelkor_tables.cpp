// Feeds arbitrary text to the geodetic library's table loader. The input holds up to six table
// texts separated by form feeds (units, ellipsoids, reference systems, coordinate systems, EPSG,
// EPSG areas);
// tables it leaves out are small sound ones, so damage in any one table reaches the checks that
// depend on the others.
#include "platform/zelkor/zelkortables.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zelkor::TableFiles files;
  files.units = {"units.csv", "number,name_de,name_en,metres\n1,Meter,Metre,1.0\n1000,keine,none,\n"};
  files.ellipsoids = {"ellipsoids.csv",
                      "number,name_de,name_en,a_m,inv_f,b_m,epsg\n1,Bessel,Bessel,6377397.155,299.1528128,,7004\n"};
  files.refs = {"refsystems.csv",
                "number,name_de,name_en,ellipsoid,method,tx_m,ty_m,tz_m,rx_sec,ry_sec,rz_sec,ds_ppm,convention,grid,"
                "grid_inverse,dlat_sec,dlon_sec,prime_meridian_deg,ntv_partner,ntv_equiv,epsg_datum,epsg_op\n"
                "1,DHDN,DHDN,1,helmert,582.0,105.0,414.0,-1.04,-0.35,3.08,8.3,coordinate_frame,,,,,,,,6314,1673\n"};
  files.coords = {
      "coordsystems.csv",
      "number,kind,name_de,name_en,proj,strips,std_unit,unit_fixed,no_unit_choice,std_ref,fixed_ref,axes_de,"
      "axes_en,form_de,form_en,notation_type,epsg,remark\n"
      "2,family,GK,GK,+proj=tmerc,1-120,1,0,0,1,0,R|H|h,E|N|h,RR|HH|h,EE|NN|h,0,31467,\n"};
  files.epsg = zelkor::TableFile{"epsg.csv",
                                 "epsg,name,system,ref,strip,without_strip,three_d,unit,continent,country,"
                                 "refused,area\n31467,GK,2,1,3,0,0,1,EU,DE,,1625\n"
                                 "4807,NTF,0,0,1000,0,0,1000,,,meridian,\n"};
  files.epsgAreas = zelkor::TableFile{"epsg_areas.csv",
                                      "area,name,south,north,west,east,places,continents\n"
                                      "1625,Germany,47.27,55.09,7.5,10.51,DE,EU\n"};
  zelkor::TableFile* order[] = {&files.units,  &files.ellipsoids, &files.refs,
                                &files.coords, &*files.epsg,      &*files.epsgAreas};

  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (zelkor::TableFile* file : order) {
    if (input.empty()) break;
    const std::size_t end = input.find('\f');
    file->text = std::string(input.substr(0, end));
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  }
  zelkor::Tables tables;
  zelkor::Names error;
  if (tables.parse(files, error)) {
    for (const zelkor::CoordSystem& c : tables.coords()) {
      (void)tables.ref(c.stdRef);
      (void)tables.area(c.number, c.stripFirst);
    }
  } else if (error[0].empty() || error[1].empty()) {
    __builtin_trap();  // every refusal has its text
  }
  return 0;
}
