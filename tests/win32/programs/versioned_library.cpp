// A library with a version resource and two functions named and called as the geodetic
// library's are (__stdcall, exported without decoration), for the library and version tests.
extern "C" {

__declspec(dllexport) int __stdcall setlanguage(int language) { return language * 10; }

__declspec(dllexport) int __stdcall coordtrans3(double xIn, double yIn, int sourceSystem, int sourceDatum,
                                                int sourceZone, double* xOut, double* yOut, int targetSystem,
                                                int targetDatum, int targetZone, int targetOption) {
    *xOut = xIn + sourceSystem + sourceDatum + sourceZone;
    *yOut = yIn + targetSystem + targetDatum + targetZone + targetOption;
    return 1;
}
}
