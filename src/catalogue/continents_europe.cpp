// Stored entries of Europe.
// Numbers from 3101 on are national systems and datums that the lower numbers do not cover; the comment above an
// entry names the EPSG projected systems its new coordinate systems reproduce and, for each new reference system,
// the EPSG datum and the transformation to WGS 84 it uses (the one PROJ ranks first for the country, then the
// further candidates as regional variants). data/catalogue/new-systems.csv lists them all with their names.
#include "catalogue/continent_table.h"

namespace vdm::catalogue {
namespace {

constexpr EntryRow kEurope[] = {
    {"#M", "Multinationale Koordinatensysteme", "Multinational Coordinate Systems", 49, 49,
     "535:4 150:4 151:4 574:2 957:350 995:586 757:586 996:23 51:2 105:4 758-760:435 534:210 625:4 3:4 2:435 4:435 "
     "33:10",
     "4 2 586 23 3 612 435 350 611 351 107 106 105 108 10 11 192 210 211"},
    // Systems from EPSG 7801; references (EPSG datum via transformation) 3101 = 1167 via 8890, 3102 = 6179 via
    // 15995, 3103 = 6284 via 5044.
    {"BG", "Bulgarien (BG)", "Bulgaria (BG)", 4, 5, "3:3101 3101:3101 97:3102 38:3102", "3101-3103 4 10 11"},
    // Systems from EPSG 3812 3447 31370 31300; references (EPSG datum via transformation) 3104 = 6313 via 15929,
    // 3105 = 6313 via 1609, 3106 = 6313 via 1610, 3107 = 6230 via 1311, 3108 = 6230 via 1134, 3109 = 6230 via 1133,
    // 3110 = 6230 via 1275.
    {"BE", "Belgien (BE)", "Belgium (BE)", 2, 3, "3:4 3102:4 3103:4 3104:3104 3105:3104 535:4 105:4 574:2 33:10",
     "4 3104-3110 2 10 11"},
    {"DE", "Deutschland (DE) - Allgemein", "Germany (DE) - General", 6, 14, "3:4 2:17 4:118 566:4 18-20:2 27:17 28:2",
     "4 1 17-20 126 162 163 9 21 671 112 118 22 612 2 10 11 768 247"},
    {"FR", "Frankreich (FR)", "France (FR)", 13, 13,
     "763-771:24 10:24 953-955:6 956:23 21-24:6 9:23 743:551 444:551 996:23 156:6 154:6 155:6 34:24 3:24",
     "270 271 164 165 24 4 6 551 23 10 11 2"},
    {"GB", "Großbritannien (GB)", "Great Britain (GB)", 17, 19,
     "5:13 658:13 53:13 657:13 660:35 56:35 659:35 506:4 507:4 995:586 3:4",
     "681 682 684 683 304 305 172-175 4 13 586 802 624 35 623 756 757 10 11 758 2"},
    // Systems from EPSG 2169; references (EPSG datum via transformation) 3111 = 6181 via 5484, 3112 = 6181 via 5486,
    // 3113 = 6230 via 1311.
    {"LU", "Luxemburg (LU)", "Luxembourg (LU)", 27, 31, "3:4 3106:3111 535:4", "4 3111-3113 10 11"},
    // Systems from EPSG 28992 28991 23095; references (EPSG datum via transformation) 3114 = 6289 via 4833, 3115 =
    // 6289 via 15934, 3116 = 6230 via 1311, 3117 = 6230 via 1134, 3118 = 6230 via 1133, 3119 = 6230 via 3904, 3120 =
    // 6230 via 1998, 3121 = 6230 via 1275.
    {"NL", "Niederlande (NL)", "Netherlands (NL)", 30, 34, "3:4 3107:3114 3108:3114 3109:3116",
     "4 3114-3121 2 756 802 10 11"},
    {"AT", "Österreich (AT)", "Austria (AT)", 33, 2, "3:4 619-621:5 14-16:5 622-624:5 29-31:5 13:4 12:5 612:5 611:5",
     "769 770 272 273 4 5 10 11 2"},
    {"CH", "Schweiz (CH)", "Switzerland (CH)", 39, 46, "36:8 7:26 104:26 888:26 3:27",
     "4 26 8 27 347 348 214 215 626 627 16 10 11 2"},
    // Systems from EPSG 6875 6876 7794 7795 3003 3004 5659; references (EPSG datum via transformation) 3122 = 1132
    // via 6711, 3123 = 6670 via 1099, 3124 = 6265 via 1660, 3125 = 6265 via 1094, 3126 = 6265 via 1092, 3127 = 6265
    // via 1664, 3128 = 6265 via 1093, 3129 = 6265 via 1089, 3130 = 6265 via 1662, 3131 = 6265 via 1169, 3132 = 6265
    // via 1090, 3133 = 6265 via 1088, 3134 = 6265 via 1091, 3135 = 6806 via 8175, 3136 = 6230 via 1133, 3137 = 6230
    // via 1134, 3138 = 6230 via 1275, 3139 = 6230 via 1245, 3140 = 6230 via 1143, 3141 = 6230 via 1142, 3142 = 6230
    // via 1144.
    {"IT", "Italien (IT)", "Italy (IT)", 21, 26, "3:3122 3110-3113:3122 3114-3116:3124",
     "3122-3142 4 220 221 2 10 11 107 106 105 108 192 3 435"},
    // Systems from EPSG 3328 2180 2176 2177 2178 2179 3120 2172 2173 2174 2175; references (EPSG datum via
    // transformation) 3143 = 1305 via 9772, 3144 = 6179 via 1645, 3145 = 6179 via 15997, 3146 = 6284 via 15865, 3147
    // = 6230 via 1133, 3148 = 6230 via 1134.
    {"PL", "Polen (PL)", "Poland (PL)", 34, 37, "3117:3144 3118-3122:3143 3123-3127:3144",
     "3143-3146 4 3147 3148 10 11"},
    // Systems from EPSG 2196 2197 2198 4093 4094 4095 4096; references (EPSG datum via transformation) 3149 = 6230
    // via 1133.
    {"DK", "Dänemark (DK)", "Denmark (DK)", 5, 9, "3:4 3128-3134:4 535:4 105:4", "4 3149 10 11"},
    {"CZ", "Tschechien (CZ)", "Czechia (CZ)", 45, 8, "35:25 95:25 885:25 886:25 2:3 15:5 16:5 3:4 612:25 611:25",
     "4 25 3 612 5 10 11 2 107"},
    // Systems from EPSG 29902; references (EPSG datum via transformation) 3150 = 6300 via 6947, 3151 = 6230 via
    // 1311.
    {"IE", "Irland / Nord Irland (IE)", "Ireland / Northern Ireland (IE)", 19, 25,
     "3:586 995:586 757:586 56:35 3135:623 660:624", "586 35 623 624 683 3150 4 13 3151 10 11 756"},
    // Systems from EPSG 3763 27493 20790 20791 5018 2963 5017 5632 5633; references (EPSG datum via transformation)
    // 3152 = 6207 via 1988, 3153 = 6207 via 1984, 3154 = 6207 via 6898, 3155 = 6274 via 1987, 3156 = 6274 via 1983,
    // 3157 = 6803 via 5838, 3158 = 6666 via 1990, 3159 = 6666 via 1986, 3160 = 6904 via 8649, 3161 = 6182 via 1982,
    // 3162 = 6183 via 1886, 3163 = 6184 via 1885, 3164 = 6615 via 1888, 3165 = 6616 via 1965, 3166 = 6663 via 1967,
    // 3167 = 6664 via 1971, 3168 = 6665 via 1981, 3169 = 1041 via 4905, 3170 = 6230 via 15964, 3171 = 6230 via 1133,
    // 3172 = 6230 via 1145, 3173 = 6230 via 1989, 3174 = 6230 via 1985, 3175 = 6230 via 1633.
    {"PT", "Portugal (PT)", "Portugal (PT)", 35, 38,
     "3:4 3136:4 3137:3155 3138:3157 3139:3157 3140:3152 3141:3160 3142:3158 3143:3169 3144:3169",
     "4 3152-3175 2 10 11"},
    // Systems from EPSG 5634 4083; references (EPSG datum via transformation) 3176 = 1035 via 4084, 3177 = 6728 via
    // 15815, 3178 = 1286 via 9743, 3179 = 6230 via 1133, 3180 = 6230 via 1145, 3181 = 6230 via 1633, 3182 = 6230 via
    // 1275, 3183 = 6230 via 15964, 3184 = 6230 via 1134, 3185 = 6230 via 1989, 3186 = 6230 via 1985, 3371 = 6230 via
    // 1635, 3372 = 6230 via 1631.
    {"ES", "Spanien (ES)", "Spain (ES)", 43, 44, "3:4 3145:3176 3146:3176 535:4 105:4 574:2 150:4",
     "4 3176-3186 3371 3372 2 10 11"},
    // Systems from EPSG 23700; references (EPSG datum via transformation) 3187 = 6237 via 1242, 3188 = 6237 via
    // 1448, 3189 = 1024 via 3817, 3190 = 6230 via 1133, 3191 = 6284 via 15865.
    {"HU", "Ungarn (HU)", "Hungary (HU)", 47, 22, "3:4 3147:3187 96:3", "4 3187-3189 3 10 11 3190 3191"},
    // Systems from EPSG 3006 3007 3008 3009 3010 3011 3012 3013 3014 3015 3016 3017 3018 3019 3020 3021 3022 3023
    // 3024 3152 3854 3845 3846 3847 3848 3849 3850; references (EPSG datum via transformation) 3192 = 6619 via 1879,
    // 3193 = 6124 via 1896, 3194 = 6230 via 1133, 3195 = 6230 via 1139.
    {"SE", "Schweden (SE)", "Sweden (SE)", 38, 45,
     "3:3192 3148-3160:3192 3161-3166:3193 3167-3174:3192 535:4 105:4 574:3194 150:4 151:4 33:10", "3192-3195 4 10"},
    // Systems from EPSG 5105 5106 5107 5108 5109 5110 5111 5112 5113 5114 5115 5116 5117 5118 5119 5120 5121 5122
    // 5123 5124 5125 5126 5127 5128 5129 5130 27391 27392 27393 27394 27395 27396 27397 27398; references (EPSG
    // datum via transformation) 3196 = 6273 via 1654, 3197 = 6817 via 8639, 3198 = 6230 via 1133, 3199 = 6230 via
    // 1612, 3200 = 6230 via 8569.
    {"NO", "Norwegen (NO)", "Norway (NO)", 32, 36, "3:4 3175-3200:4 3201-3208:3197 535:4", "4 3196-3200 10 11"},
    // Systems from EPSG 3386 3067 5048 2393; references (EPSG datum via transformation) 3201 = 6123 via 10099, 3202
    // = 6230 via 1139.
    {"FI", "Finnland (FI)", "Finland (FI)", 12, 12, "3209:3201 3210:4 3211:4 89:4 88:3201 3212:3201",
     "4 3201 3202 10 11"},
    {"SK", "Slowakei (SK)", "Slovakia (SK)", 41, 42, "35:630 95:630 885:630 886:630 4:3 15:5 16:5 3:4 612:630 611:630",
     "4 630 52 3 5 10 11 2 107"},
    // Systems from EPSG 2100; references (EPSG datum via transformation) 3203 = 6121 via 1272, 3204 = 6120 via 8643,
    // 3205 = 6815 via 8644, 3206 = 6230 via 1133.
    {"GR", "Griechenland (GR)", "Greece (GR)", 15, 20, "3:3203 3213:3203 535:4 105:4 574:3206 33:10 2:3203 4:3206",
     "3203-3205 4 3206 10"},
    // Systems from EPSG 3794 3912 8686; references (EPSG datum via transformation) 3207 = 6765 via 15976, 3208 =
    // 1031 via 8688, 3209 = 1031 via 3962, 3210 = 1031 via 3964.
    {"SI", "Slowenien (SI)", "Slovenia (SI)", 42, 43, "3:3207 3214:3207 3215:3208 3216:3208",
     "3207-3209 210 4 3210 10 11"},
    // Systems from EPSG 3301 3300; references (EPSG datum via transformation) 3211 = 6180 via 1649, 3212 = 6133 via
    // 1333, 3213 = 6284 via 5044.
    {"EE", "Estland (EE)", "Estonia (EE)", 10, 10, "3:3211 3217:3211 3218:3212 100:435 758-760:435",
     "3211 3212 435 4 3213 10 11"},
    // Systems from EPSG 3346 25884; references (EPSG datum via transformation) 3214 = 6126 via 1283, 3215 = 6284 via
    // 15865.
    {"LT", "Litauen (LT)", "Lithuania (LT)", 26, 30, "3:3214 3219:3214 100:435 758-760:435 3220:4",
     "3214 435 4 3215 10 11"},
    // Systems from EPSG 3059 25884; references (EPSG datum via transformation) 3216 = 6661 via 1958, 3217 = 6284 via
    // 15865.
    {"LV", "Lettland (LV)", "Latvia (LV)", 24, 28, "3:3216 3221:3216 100:435 758-760:435 3220:4",
     "3216 435 4 3217 10 11"},
    // Systems from EPSG 6312; references (EPSG datum via transformation) 3218 = 1112 via 7721, 3219 = 6230 via 1075.
    {"CY", "Zypern (CY)", "Cyprus (CY)", 48, 7, "3:3218 3222:3218", "3218 3219 10 11"},
    {"MT", "Malta (MT)", "Malta (MT)", 28, 32, "3:64", "64 10"},
    {"DE", "Deutschland (DE) - Preußische Katastersysteme", "Germany (DE) - Prussian Land Register", 9, 17,
     "113-126:1200 127:1 128:1200 41:1 42:1 40:1 39:1 129-142:1 43:1 976:1 143-149:1", "1 17"},
    {"LI", "Liechtenstein (LI)", "Liechtenstein (LI)", 25, 29, "104:26 36:8 7:26 888:26 3:27",
     "4 26 8 27 347 348 214 215 16 10 11"},
    // Systems from EPSG 2463; references (EPSG datum via transformation) 3220 = 6284 via 5044, 3221 = 6284 via
    // 15865, 3222 = 6284 via 1254, 3223 = 6284 via 1291, 3224 = 6284 via 1303, 3225 = 6740 via 1244, 3226 = 6740 via
    // 15843.
    {"RU", "Russische Föderation (RU)", "Russian Federation (RU)", 37, 40, "971:351 3223:350 2:350 3:10",
     "351 350 435 611 3220-3224 192 3225 3226 10 11"},
    {"DE", "Deutschland (DE) - Lagestatus", "Germany (DE) - Lagestatus", 8, 16,
     "494:1 583:266 468:17 478-480:9 481-483:21 484:112 485-488:22 466:109 637:4 638:4 472:2 470:4 489-491:117 "
     "469:17 475:17 473:2 477:2 467:109 474:109 471:4 476:4",
     "4 1 17 109 117 266 9 21 118 22 112 2"},
    {"DE", "Deutschland (DE) - Bundesländer", "Germany (DE) - Federal States", 7, 15,
     "3:4 2:17 4:22 492:117 493:117 495:117 50:33 618:33 894:1 895:1",
     "117 127 628 629 110 111 128 436 437 666 667 114 129 438 439 650-665 120 130 333 33 131 442 443 115 116 266 "
     "132 286 287 440 441 792-795 133 134 633-636 119 135 109 136 343 778 779 137 138 780 781 139 346 777 344 345 "
     "775 776 140 609 610 288 289 577 578 141 444 445 113 142 290 291 162 163 1 17 22 4"},
    // Systems from EPSG 3844 31600 2213; references (EPSG datum via transformation) 3227 = 6179 via 15995, 3228 =
    // 6179 via 15497, 3229 = 6316 via 1995, 3230 = 6230 via 1133, 3231 = 6284 via 5044.
    {"RO", "Rumänien (RO)", "Romania (RO)", 36, 39, "3:4 3224:3227 3225:3229 3226:4",
     "4 3227-3229 3 612 3230 10 11 3231"},
    // Systems from EPSG 3765 3766; references (EPSG datum via transformation) 3232 = 6761 via 15967, 3233 = 1031 via
    // 3962.
    {"HR", "Kroatien (HR)", "Croatia (HR)", 23, 6, "3:3232 3227:3232 3228:3232 575:210", "3232 210 3233 4 10 11"},
    // References (EPSG datum via transformation) 3234 = 1031 via 8823.
    {"BA", "Bosnien / Herzegowina (BA)", "Bosnia / Herzegovina (BA)", 3, 4, "3:4 575:210", "4 210 3234 10 11"},
    {"ME", "Montenegro (ME)", "Montenegro (ME)", 29, 33, "3:4 534:210 625:4", "4 210 10 11"},
    // References (EPSG datum via transformation) 3235 = 1034 via 4077, 3236 = 1214 via 8894, 3237 = 1031 via 3962.
    {"RS", "Serbien (RS)", "Serbia (RS)", 40, 41, "3:3235 534:210 625:3236", "3235 3236 210 3237 4 10 11"},
    {"#M", "INSPIRE© (Europa)", "INSPIRE© (Europe)", 18, 24, "535:4 150:4 151:4 6:4 32:4 1:4", "4"},
    {"#W", "GPS Messungen - ITRS-Epochen", "GPS Measurements - ITRS epochs", 14, 18, "6:221 32:221 1:221 3:220",
     "220 221 225-246 268 269 301 354 604 605 631 648 696 697 730 731 740 796 797"},
    // Systems from EPSG 2322 5253 5254 5255 5256 5257 5258 5259 2319 2320 2321; references (EPSG datum via
    // transformation) 3238 = 1057 via 5261, 3239 = 6230 via 1784.
    {"TR", "Türkei (TR)", "Turkey (TR)", 44, 47, "3229:3239 3230-3236:3238 3237-3239:3239", "3238 3239 10 11"},
    // Systems from EPSG 6870 6962 2462.
    {"AL", "Albanien (AL)", "Albania (AL)", 1, 1, "3:329 3240:329 3241:329 3242:327", "327 612 328 330 332 329 331 4"},
    {"UA", "Ukraine (UA)", "Ukraine (UA)", 46, 48, "751:562 2:562 4:564 3:10", "562-564 3"},
    {"MK", "Nordmazedonien (MK)", "North Macedonia (MK)", 31, 35, "999:803 1001:803 534:803 3:10", "803 211"},
    // Systems from EPSG 8088 5325 3057 3053 3052 9947 5638 5639; references (EPSG datum via transformation) 3240 =
    // 1060 via 5327, 3241 = 6659 via 1952, 3242 = 6658 via 6909, 3243 = 6657 via 1994, 3244 = 6230 via 1311, 3245 =
    // 6230 via 1133, 3246 = 6230 via 1138.
    {"IS", "Island (IS)", "Iceland (IS)", 20, 23,
     "150:675 151:675 3:675 3243:675 3244:3240 3245:3241 3246:3242 3247:3243 3248-3250:3240",
     "675 3240-3243 4 10 11 3244-3246"},
    {"XK", "Kosovo (XK)", "Kosovo (XK)", 22, 27, "625:723 534:724 3:10", "723 724"},
    // Systems from EPSG 2218 2221 2296 2299 2301 2303 2304 2305 2306 2307; references (EPSG datum via
    // transformation) 3247 = 6747 via 15879, 3248 = 6194 via 1798, 3249 = 6195 via 1799, 3250 = 6196 via 1800.
    {"GL", "Grönland (GL)", "Greenland (GL)", 16, 21, "3:3247 3251:3249 3252:3249 3253:3250 3254-3260:3248",
     "3247-3250"},
    // Systems from EPSG 5316 3145; references (EPSG datum via transformation) 3251 = 6230 via 1311, 3252 = 6230 via
    // 1133.
    {"FO", "Färöer-Inseln (FO)", "Faroe Islands (FO)", 11, 11, "3:4 3261:4 3262:4 535:4", "4 3251 3252 10 11"},
    {"##", "Alle Koordinatensysteme", "All Coordinate Systems", 50, 50, "", ""},
};
static_assert(isWellFormed(kEurope));

}  // namespace

std::span<const EntryRow> europeEntries() { return kEurope; }

}  // namespace vdm::catalogue
