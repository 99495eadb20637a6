// Stored entries of North America.
// The State Plane zones take the numbers 159 to 412, state by state in alphabetical order with each zone's NAD83
// system followed by its NAD27 one; other national and provincial systems and the state and provincial datum
// variants take numbers from the free range after Europe's. The comment above an entry names the EPSG systems and,
// for each new reference system, the EPSG datum and transformation; data/catalogue/new-systems.csv lists them all.
#include "catalogue/continent_table.h"

namespace vdm::catalogue {
namespace {

constexpr EntryRow kNorthAmerica[] = {
    {"US-#M", "USA Multinationale Koordinatensysteme", "USA Multinational Coordinate Systems", 69, 69,
     "565:447 438:81 568:447 569:447 567:447 3:447 1007:66 51:10 33:10", "370 446-448 72 451 73 66-68 10 11 192 81"},
    {"FX", "Französisch Saint-Pierre und Miquelon (FX)", "French Saint-Pierre and Miquelon (FX)", 1, 15, "3:149 34:150",
     "149 150 10 370 72"},
    // Systems from EPSG 26929 26729 26930 26730; references (EPSG datum via transformation) 3253 = 6269 via 1474,
    // 3254 = 6269 via 1717.
    {"US-AL", "USA Alabama (US-AL)", "USA Alabama (US-AL)", 17, 17, "159:447 161:447 160:66 162:66 3:447",
     "370 446 447 72 3253 3254 66 68 10 11"},
    // References 3383, 3384 = NAD27 (6267) via 1249 and 1250: the Aleutians east and west of 180°.
    {"US-AK", "USA Alaska (US-AK)", "USA Alaska (US-AK)", 18, 18,
     "3:447 442:447 163:447 165:447 167:447 169:447 171:447 173:447 175:447 177:447 179:447 443:69 164:69 166:69 "
     "168:69 170:69 172:69 174:69 176:69 178:69 180:69 571:447",
     "370 446 447 72 69-71 3383 3384 66 67 10 11"},
    {"US-AS", "USA American Samoa (US-AS)", "USA American Samoa (US-AS)", 19, 19, "181:80 3:448",
     "80 448 370 72 454-457 66 67 10 11"},
    // Systems from EPSG 26948 26748 26949 26749 26950 26750; references (EPSG datum via transformation) 3255 = 6269
    // via 1475, 3256 = 6269 via 1728.
    {"US-AZ", "USA Arizona (US-AZ)", "USA Arizona (US-AZ)", 20, 20,
     "182:447 184:447 186:447 183:66 185:66 187:66 3:447", "370 446 447 72 3255 3256 66 67 10 11"},
    // Systems from EPSG 26951 26751 26952 26752; references (EPSG datum via transformation) 3257 = 6269 via 1704,
    // 3258 = 6269 via 1708.
    {"US-AR", "USA Arkansas (US-AR)", "USA Arkansas (US-AR)", 21, 21, "188:447 190:447 189:66 191:66 3:447",
     "370 446 447 72 3257 3258 66 67 10 11"},
    {"US-CA", "USA California (US-CA)", "USA California (US-CA)", 22, 22,
     "192:447 194:447 196:447 198:447 200:447 202:447 193:66 195:66 197:66 199:66 201:66 203:66 204:66 720:447 "
     "3:447",
     "370 446 447 72 462-465 66 67 10 11"},
    // Systems from EPSG 26953 26753 26954 26754 26955 26755; references (EPSG datum via transformation) 3259 = 6269
    // via 1478, 3260 = 6269 via 1712.
    {"US-CO", "USA Colorado (US-CO)", "USA Colorado (US-CO)", 23, 23,
     "205:447 207:447 209:447 206:66 208:66 210:66 3:447", "370 446 447 72 3259 3260 66 67 10 11"},
    // Systems from EPSG 26956 26756.
    {"US-CT", "USA Connecticut (US-CT)", "USA Connecticut (US-CT)", 24, 24, "211:447 212:66 3:447",
     "370 446 447 72 508 509 66 68 10 11"},
    // Systems from EPSG 26957 26757; references (EPSG datum via transformation) 3261 = 6269 via 1485, 3262 = 6269
    // via 1720.
    {"US-DE", "USA Delaware (US-DE)", "USA Delaware (US-DE)", 25, 25, "213:447 214:66 3:447",
     "370 446 447 72 3261 3262 66 68 10 11"},
    // Systems from EPSG 26958 26758 26959 26759 26960 26760 3086; references (EPSG datum via transformation) 3263 =
    // 6269 via 1480, 3264 = 6269 via 1714.
    {"US-FL", "USA Florida (US-FL)", "USA Florida (US-FL)", 26, 26,
     "215:447 217:447 219:447 3263:447 216:66 218:66 220:66 3:447", "370 446 447 72 3263 3264 66 68 10 11"},
    // Systems from EPSG 26966 26766 26967 26767; references (EPSG datum via transformation) 3265 = 6269 via 1479,
    // 3266 = 6269 via 1713.
    {"US-GA", "USA Georgia (US-GA)", "USA Georgia (US-GA)", 27, 27, "221:447 223:447 222:66 224:66 3:447",
     "370 446 447 72 3265 3266 66 68 10 11"},
    {"US-HI", "USA Hawaii (US-HI)", "USA Hawaii (US-HI)", 28, 28,
     "3:448 225:448 227:448 229:448 231:448 233:448 226:82 228:82 230:82 232:82 234:82 570:448",
     "370 448 446 447 72 474 475 82 450 66 67 10 11"},
    // Systems from EPSG 26968 26768 26969 26769 26970 26770; references (EPSG datum via transformation) 3267 = 6269
    // via 1481, 3268 = 6269 via 1715, 3269 = 6269 via 1482, 3270 = 6269 via 1716.
    {"US-ID", "USA Idaho (US-ID)", "USA Idaho (US-ID)", 29, 29, "235:447 237:447 239:447 236:66 238:66 240:66 3:447",
     "370 446 447 72 3267-3270 66 67 10 11"},
    // Systems from EPSG 26971 26771 26972 26772; references (EPSG datum via transformation) 3271 = 6269 via 1553,
    // 3272 = 6269 via 1748.
    {"US-IL", "USA Illinois (US-IL)", "USA Illinois (US-IL)", 30, 30, "241:447 243:447 242:66 244:66 3:447",
     "370 446 447 72 3271 3272 66 68 10 11"},
    // Systems from EPSG 26973 26773 26974 26774; references (EPSG datum via transformation) 3273 = 6269 via 1521,
    // 3274 = 6269 via 1742.
    {"US-IN", "USA Indiana (US-IN)", "USA Indiana (US-IN)", 31, 31, "245:447 247:447 246:66 248:66 3:447",
     "370 446 447 72 3273 3274 66 68 10 11"},
    // Systems from EPSG 26975 26775 26976 26776; references (EPSG datum via transformation) 3275 = 6269 via 1705,
    // 3276 = 6269 via 1709.
    {"US-IA", "USA Iowa (US-IA)", "USA Iowa (US-IA)", 32, 32, "249:447 251:447 250:66 252:66 3:447",
     "370 446 447 72 3275 3276 66 67 10 11"},
    // Systems from EPSG 26977 26777 26978 26778; references (EPSG datum via transformation) 3277 = 6269 via 1522,
    // 3278 = 6269 via 1743.
    {"US-KS", "USA Kansas (US-KS)", "USA Kansas (US-KS)", 33, 33, "253:447 255:447 254:66 256:66 3:447",
     "370 446 447 72 3277 3278 66 67 10 11"},
    // Systems from EPSG 2205 26779 26980 26780 3088; references (EPSG datum via transformation) 3279 = 6269 via
    // 1483, 3280 = 6269 via 1718.
    {"US-KY", "USA Kentucky (US-KY)", "USA Kentucky (US-KY)", 34, 34, "257:447 259:447 3264:447 258:66 260:66 3:447",
     "370 446 447 72 3279 3280 66 68 10 11"},
    // Systems from EPSG 26981 26781 26982 26782 32199 32099; references (EPSG datum via transformation) 3281 = 6269
    // via 1484, 3282 = 6269 via 1719.
    {"US-LA", "USA Louisiana (US-LA)", "USA Louisiana (US-LA)", 35, 35,
     "261:447 263:447 265:447 262:66 264:66 266:66 3:447", "370 446 447 72 3281 3282 66 67 10 11"},
    // Systems from EPSG 26983 26783 26984 26784 3072 3463 3074; references (EPSG datum via transformation) 3283 =
    // 6269 via 1486, 3284 = 6269 via 1721.
    {"US-ME", "USA Maine (US-ME)", "USA Maine (US-ME)", 36, 36, "267:447 269:447 3265-3267:447 268:66 270:66 3:447",
     "370 446 447 72 3283 3284 66 68 10 11"},
    // Systems from EPSG 26985 26785.
    {"US-MD", "USA Maryland (US-MD)", "USA Maryland (US-MD)", 37, 37, "271:447 272:66 3:447",
     "370 446 447 72 3261 3262 66 68 10 11"},
    // Systems from EPSG 26986 26786 26987 26787.
    {"US-MA", "USA Massachusetts (US-MA)", "USA Massachusetts (US-MA)", 38, 38, "273:447 275:447 274:66 276:66 3:447",
     "370 446 447 72 508 509 66 68 10 11"},
    // Systems from EPSG 26988 26989 26990 6966 6201 6202 5623 5624 5625 3078; references (EPSG datum via
    // transformation) 3285 = 6269 via 1487, 3286 = 6269 via 1722.
    {"US-MI", "USA Michigan (US-MI)", "USA Michigan (US-MI)", 39, 39, "277-279:447 3268:447 280-285:66 3:447",
     "370 446 447 72 3285 3286 66 68 10 11"},
    {"US-MN", "USA Minnesota (US-MN) - Allgemein", "USA Minnesota (US-MN) - General", 40, 40,
     "286:447 288:447 290:447 287:66 289:66 291:66 3:447", "447 446 370 72 498 499 66 68 10 11"},
    // Systems from EPSG 26994 26794 26995 26795 3814; references (EPSG datum via transformation) 3287 = 6269 via
    // 1488, 3288 = 6269 via 1723.
    {"US-MS", "USA Mississippi (US-MS)", "USA Mississippi (US-MS)", 42, 42,
     "292:447 294:447 3269:447 293:66 295:66 3:447", "370 446 447 72 3287 3288 66 68 10 11"},
    // Systems from EPSG 26996 26796 26997 26797 26998 26798; references (EPSG datum via transformation) 3289 = 6269
    // via 1707, 3290 = 6269 via 1711.
    {"US-MO", "USA Missouri (US-MO)", "USA Missouri (US-MO)", 43, 43,
     "296:447 298:447 300:447 297:66 299:66 301:66 3:447", "370 446 447 72 3289 3290 66 67 10 11"},
    // Systems from EPSG 32100 32001 32002 32003.
    {"US-MT", "USA Montana (US-MT)", "USA Montana (US-MT)", 44, 44, "302:447 303-305:66 3:447",
     "370 446 447 72 3267-3270 66 67 10 11"},
    // Systems from EPSG 32104 32005 32006; references (EPSG datum via transformation) 3291 = 6269 via 1489, 3292 =
    // 6269 via 1724.
    {"US-NE", "USA Nebraska (US-NE)", "USA Nebraska (US-NE)", 45, 45, "306:447 307:66 308:66 3:447",
     "370 446 447 72 3291 3292 66 67 10 11"},
    // Systems from EPSG 32107 32007 32108 32008 32109 32009; references (EPSG datum via transformation) 3293 = 6269
    // via 1523, 3294 = 6269 via 1744.
    {"US-NV", "USA Nevada (US-NV)", "USA Nevada (US-NV)", 46, 46, "309:447 311:447 313:447 310:66 312:66 314:66 3:447",
     "370 446 447 72 3293 3294 66 67 10 11"},
    // Systems from EPSG 32110 32010.
    {"US-NH", "USA New Hampshire (US-NH)", "USA New Hampshire (US-NH)", 47, 47, "315:447 316:66 3:447",
     "370 446 447 72 508 509 66 68 10 11"},
    // Systems from EPSG 32111 32011; references (EPSG datum via transformation) 3295 = 6269 via 1554, 3296 = 6269
    // via 1749.
    {"US-NJ", "USA New Jersey (US-NJ)", "USA New Jersey (US-NJ)", 48, 48, "317:447 318:66 3:447",
     "370 446 447 72 3295 3296 66 68 10 11"},
    // Systems from EPSG 32112 32012 32113 32013 32114 32014; references (EPSG datum via transformation) 3297 = 6269
    // via 1491, 3298 = 6269 via 1726.
    {"US-NM", "USA New Mexico (US-NM)", "USA New Mexico (US-NM)", 49, 49,
     "319:447 321:447 323:447 320:66 322:66 324:66 3:447", "370 446 447 72 3297 3298 66 67 10 11"},
    // Systems from EPSG 32115 32015 32116 32016 32117 32017 32118 4456; references (EPSG datum via transformation)
    // 3299 = 6269 via 1492, 3300 = 6269 via 1727.
    {"US-NY", "USA New York (US-NY)", "USA New York (US-NY)", 50, 50,
     "325:447 327:447 329:447 331:447 326:66 328:66 330:66 332:66 3:447", "370 446 447 72 3299 3300 66 68 10 11"},
    // Systems from EPSG 32119 32019; references (EPSG datum via transformation) 3301 = 6269 via 15834, 3302 = 6269
    // via 15835.
    {"US-NC", "USA North Carolina (US-NC)", "USA North Carolina (US-NC)", 51, 51, "333:447 334:66 3:447",
     "370 446 447 72 3301 3302 66 68 10 11"},
    // Systems from EPSG 32120 32020 32121 32021; references (EPSG datum via transformation) 3303 = 6269 via 1493,
    // 3304 = 6269 via 1729.
    {"US-ND", "USA North Dakota (US-ND)", "USA North Dakota (US-ND)", 52, 52, "335:447 337:447 336:66 338:66 3:447",
     "370 446 447 72 3303 3304 66 67 10 11"},
    // Systems from EPSG 32122 32022 32123 32023; references (EPSG datum via transformation) 3305 = 6269 via 1524,
    // 3306 = 6269 via 1745.
    {"US-OH", "USA Ohio (US-OH)", "USA Ohio (US-OH)", 53, 53, "339:447 341:447 340:66 342:66 3:447",
     "370 446 447 72 3305 3306 66 68 10 11"},
    // Systems from EPSG 32124 32024 32125 32025; references (EPSG datum via transformation) 3307 = 6269 via 1494,
    // 3308 = 6269 via 1730.
    {"US-OK", "USA Oklahoma (US-OK)", "USA Oklahoma (US-OK)", 54, 54, "343:447 345:447 344:66 346:66 3:447",
     "370 446 447 72 3307 3308 66 67 10 11"},
    // Systems from EPSG 32126 32026 32127 32027 2991; references (EPSG datum via transformation) 3309 = 6269 via
    // 1501, 3310 = 6269 via 1737.
    {"US-OR", "USA Oregon (US-OR)", "USA Oregon (US-OR)", 55, 55, "347:447 349:447 3270:447 348:66 350:66 3:447",
     "370 446 447 72 3309 3310 66 67 10 11"},
    // Systems from EPSG 32128 32028 32129 4455; references (EPSG datum via transformation) 3311 = 6269 via 15838,
    // 3312 = 6269 via 15839.
    {"US-PA", "USA Pennsylvania (US-PA)", "USA Pennsylvania (US-PA)", 56, 56, "351:447 353:447 352:66 354:66 3:447",
     "370 446 447 72 3311 3312 66 68 10 11"},
    // Systems from EPSG 32130 32030.
    {"US-RI", "USA Rhode Island (US-RI)", "USA Rhode Island (US-RI)", 57, 57, "357:447 358:66 3:447",
     "370 446 447 72 508 509 66 68 10 11"},
    // Systems from EPSG 32133 32031 32033; references (EPSG datum via transformation) 3313 = 6269 via 15836, 3314 =
    // 6269 via 15837.
    {"US-SC", "USA South Carolina (US-SC)", "USA South Carolina (US-SC)", 58, 58, "359:447 360:66 361:66 3:447",
     "370 446 447 72 3313 3314 66 68 10 11"},
    // Systems from EPSG 32134 32034 32135 32035; references (EPSG datum via transformation) 3315 = 6269 via 1496,
    // 3316 = 6269 via 1732.
    {"US-SD", "USA South Dakota (US-SD)", "USA South Dakota (US-SD)", 59, 59, "362:447 364:447 363:66 365:66 3:447",
     "370 446 447 72 3315 3316 66 67 10 11"},
    // Systems from EPSG 32136 2204; references (EPSG datum via transformation) 3317 = 6269 via 1497, 3318 = 6269 via
    // 1733.
    {"US-TN", "USA Tennessee (US-TN)", "USA Tennessee (US-TN)", 60, 60, "366:447 367:66 3:447",
     "370 446 447 72 3317 3318 66 68 10 11"},
    // Systems from EPSG 32137 32037 32138 32038 32139 32039 32140 32040 32141 32041 3081 3082 3083 3084; references
    // (EPSG datum via transformation) 3319 = 6269 via 1498, 3320 = 6269 via 1734, 3321 = 6269 via 1499, 3322 = 6269
    // via 1735.
    {"US-TX", "USA Texas (US-TX)", "USA Texas (US-TX)", 61, 61,
     "368:447 370:447 372:447 374:447 376:447 3271-3273:447 369:66 371:66 373:66 375:66 377:66 3274:446 3:447",
     "370 446 447 72 3319-3322 66 67 10 11"},
    // Systems from EPSG 32142 32042 32143 32043 32144 32044; references (EPSG datum via transformation) 3323 = 6269
    // via 1525, 3324 = 6269 via 1746.
    {"US-UT", "USA Utah (US-UT)", "USA Utah (US-UT)", 62, 62, "378:447 380:447 382:447 379:66 381:66 383:66 3:447",
     "370 446 447 72 3323 3324 66 67 10 11"},
    // Systems from EPSG 32145 32045.
    {"US-VT", "USA Vermont (US-VT)", "USA Vermont (US-VT)", 63, 63, "384:447 385:66 3:447",
     "370 446 447 72 508 509 66 68 10 11"},
    // Systems from EPSG 32146 32046 32147 32047 3968; references (EPSG datum via transformation) 3325 = 6269 via
    // 1500, 3326 = 6269 via 1736.
    {"US-VA", "USA Virginia (US-VA)", "USA Virginia (US-VA)", 64, 64, "387:447 389:447 3275:447 388:66 390:66 3:447",
     "370 446 447 72 3325 3326 66 68 10 11"},
    // Systems from EPSG 32148 32048 32149 32049.
    {"US-WA", "USA Washington (US-WA)", "USA Washington (US-WA)", 65, 65, "391:447 393:447 392:66 394:66 3:447",
     "370 446 447 72 3309 3310 66 67 10 11"},
    // Systems from EPSG 32150 32050 32151 32051; references (EPSG datum via transformation) 3327 = 6269 via 1526,
    // 3328 = 6269 via 1747.
    {"US-WV", "USA West Virginia (US-WV)", "USA West Virginia (US-WV)", 66, 66, "395:447 397:447 396:66 398:66 3:447",
     "370 446 447 72 3327 3328 66 68 10 11"},
    // Systems from EPSG 32152 32052 32153 32053 32154 32054 3070 3069; references (EPSG datum via transformation)
    // 3329 = 6269 via 1502, 3330 = 6269 via 1738.
    {"US-WI", "USA Wisconsin (US-WI)", "USA Wisconsin (US-WI)", 67, 67,
     "399:447 401:447 403:447 3276:447 400:66 402:66 404:66 3277:66 3:447", "370 446 447 72 3329 3330 66 68 10 11"},
    // Systems from EPSG 32155 32055 32156 32056 32157 32057 32158 32058 32159; references (EPSG datum via
    // transformation) 3331 = 6269 via 1503, 3332 = 6269 via 1740.
    {"US-WY", "USA Wyoming (US-WY)", "USA Wyoming (US-WY)", 68, 68,
     "405:447 407:447 409:447 411:447 3278:447 406:66 408:66 410:66 412:66 3:447",
     "370 446 447 72 3331 3332 66 67 10 11"},
    {"CA-#M", "Kanada Multinationale Koordinatensysteme", "Canada Multinational Coordinate Systems", 16, 14,
     "3:791 714:72 715:167 572:167 567:72 413:72 415-417:72 419:72 421-432:72",
     "166 167 791 790 370 72 451 73 74 10 11"},
    {"CA-AB", "Kanada Alberta (CA-AB)", "Canada Alberta (CA-AB)", 3, 1, "3:791 707-710:72 705:72 706:72",
     "370 72 791 790 76 763 764 426 427 166 167 73 10 11"},
    // Systems from EPSG 3005; references (EPSG datum via transformation) 3333 = 6267 via 1172, 3334 = 6267 via 1182,
    // 3335 = 6140 via 1842.
    {"CA-BC", "Kanada British Columbia (CA-BC)", "Canada British Columbia (CA-BC)", 4, 2, "3:791 3279:72",
     "370 72 791 790 427 3333-3335 73-76 166 167 451 446 10 11"},
    // References (EPSG datum via transformation) 3336 = 6267 via 1180, 3337 = 6267 via 1172.
    {"CA-MB", "Kanada Manitoba (CA-MB)", "Canada Manitoba (CA-MB)", 5, 3, "3:791 714:72 715:72 572:72",
     "370 72 791 790 3336 3337 73 74 10 11"},
    // Systems from EPSG 2953 2200 5588; references (EPSG datum via transformation) 3338 = 6122 via 1851, 3339 = 6267
    // via 1181, 3340 = 6267 via 1172.
    {"CA-NB", "Kanada New Brunswick (CA-NB)", "Canada New Brunswick (CA-NB)", 6, 4, "3:791 3280:791 3281:3338 3282:166",
     "370 72 791 790 3338-3340 73-76 166 167 10 11"},
    // Systems from EPSG 26898; references (EPSG datum via transformation) 3341 = 6267 via 1181, 3342 = 6267 via
    // 1172, 3343 = 6267 via 8647, 3344 = 6140 via 1946, 3345 = 6140 via 1842, 3346 = 6269 via 1188.
    {"CA-NL", "Kanada Neufundland und Labrador (CA-NL)", "Canada Newfoundland and Labrador (CA-NL)", 7, 5,
     "3:791 413:72 415:72 416:72 3283:73 715:72 714:72",
     "370 72 791 790 3341-3346 73-76 166 167 451 446 447 371 10 11"},
    {"CA-NS", "Kanada Nova Scotia (CA-NS)", "Canada Nova Scotia (CA-NS)", 9, 7,
     "3:791 416:72 418:79 420:79 1002-1004:370 1005:790 1006:790", "370 72 791 790 79 74 73 428-431 166 167 10 11"},
    // Systems from EPSG 3161; references (EPSG datum via transformation) 3347 = 6267 via 1180, 3348 = 6267 via 1172,
    // 3349 = 6267 via 1173, 3350 = 6267 via 1174.
    {"CA-ON", "Kanada Ontario (CA-ON)", "Canada Ontario (CA-ON)", 11, 9,
     "3:791 3284:72 567:72 431:72 432:72 423-430:790", "370 72 791 790 3347-3350 73-76 166 167 451 446 10 11"},
    // Systems from EPSG 2954 2290 22639; references (EPSG datum via transformation) 3351 = 6122 via 1851, 3352 =
    // 6267 via 1181, 3353 = 6267 via 1172.
    {"CA-PE", "Kanada Prince Edward Insel (CA-PE)", "Canada Prince Edward Island (CA-PE)", 12, 10,
     "3:791 3285:791 3286:3351 3287:74", "370 72 791 790 3351-3353 73-76 10 11"},
    // Systems from EPSG 32198 6622; references (EPSG datum via transformation) 3354 = 6122 via 1851, 3355 = 6267 via
    // 1181, 3356 = 6267 via 1172, 3357 = 6267 via 1182, 3358 = 6269 via 1188.
    {"CA-QC", "Kanada Quebec (CA-QC)", "Canada Quebec (CA-QC)", 13, 11,
     "3:791 3288:72 3289:791 416:72 417:72 419:72 421-425:72 572:72 715:72",
     "370 72 791 790 3354-3358 73-76 166 167 451 446 447 10 11"},
    {"CA-SK", "Kanada Saskatchewan (CA-SK)", "Canada Saskatchewan (CA-SK)", 14, 12, "3:791",
     "370 72 791 790 75 73 420-425 166 167 10 11"},
    // Systems from EPSG 3580; references (EPSG datum via transformation) 3359 = 6267 via 1182, 3360 = 6267 via 1172.
    {"CA-NT", "Kanada Nord-West Territorien (CA-NT)", "Canada Northwest Territories (CA-NT)", 8, 6, "3:791 3290:72",
     "370 72 791 790 3359 3360 73 74 10 11"},
    {"CA-NU", "Kanada Nunavut (CA-NU)", "Canada Nunavut (CA-NU)", 10, 8, "3:791 715:791", "370 72 791 790 73-76 10 11"},
    // Systems from EPSG 3578; references (EPSG datum via transformation) 3361 = 6267 via 1183, 3362 = 6267 via 1172.
    {"CA-YT", "Kanada Yukon (CA-YT)", "Canada Yukon (CA-YT)", 15, 13, "3:791 3291:72",
     "370 72 791 790 3361 3362 73 74 10 11"},
    {"#W", "GPS Messungen - ITRS-Epochen", "GPS Measurements - ITRS epochs", 2, 16, "6:372 32:372 1:372 3:371",
     "72 451 446 447 791 790 370-399 606 607 632 649 698 699 732 733 741 798 799"},
    {"US-MN", "USA Minnesota (US-MN) - Counties", "USA Minnesota (US-MN) - Counties", 41, 41,
     "858:447 772-785:447 859:447 860:447 786-799:447 861:447 800-808:447 862:447 809-818:447 863:447 819-853:447 "
     "864:447 854:447 865:447 855-857:447",
     "447 446 370 72 498 499"},
    {"##", "Alle Koordinatensysteme", "All Coordinate Systems", 70, 70, "", ""},
};
static_assert(isWellFormed(kNorthAmerica));

}  // namespace

std::span<const EntryRow> northAmericaEntries() { return kNorthAmerica; }

}  // namespace vdm::catalogue
