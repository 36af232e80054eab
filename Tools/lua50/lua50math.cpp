// Math functions of the test tool: the 5.0 math table (radians) and the global __pow that `^' needs.
#include <cmath>
#include <cstdlib>

#include "Base/Saturate.h"
#include "Tools/lua50/lua50lib.h"

namespace {

// Exposes the C library's math functions to Lua. Arguments are checked and widened to double by
// argd, and pushd narrows most results to lua_Number; unary joins the two around a one-argument
// function. random and randomseed share the C library's single generator state. lua50_openmath
// stores the table in the globals and registers math_pow twice, so math.pow and the `^' operator
// run the same code.
constexpr double kPi = 3.14159265358979323846;
constexpr double kRadiansPerDegree = kPi / 180.0;

// The C library works in double; the result is stored as the core's number, as 5.0 does.
void pushd(lua_State* L, double d) {
  lua_pushnumber(L, static_cast<lua_Number>(d));
}

double argd(lua_State* L, int narg) {
  return static_cast<double>(lua50_checknumber(L, narg));
}

// The function is a template argument, so each instance is a separate lua_CFunction that needs no
// upvalue to know what to call.
template <double (*F)(double)>
int unary(lua_State* L) {
  pushd(L, F(argd(L, 1)));
  return 1;
}

// These wrappers give unary one exact signature, where names such as std::fabs are overloaded.
double absd(double x) {
  return std::fabs(x);
}
double sind(double x) {
  return std::sin(x);
}
double cosd(double x) {
  return std::cos(x);
}
double tand(double x) {
  return std::tan(x);
}
double asind(double x) {
  return std::asin(x);
}
double acosd(double x) {
  return std::acos(x);
}
double atand(double x) {
  return std::atan(x);
}
double ceild(double x) {
  return std::ceil(x);
}
double floord(double x) {
  return std::floor(x);
}
double sqrtd(double x) {
  return std::sqrt(x);
}
double logd(double x) {
  return std::log(x);
}
double log10d(double x) {
  return std::log10(x);
}
double expd(double x) {
  return std::exp(x);
}
double degd(double x) {
  return x / kRadiansPerDegree;
}
double radd(double x) {
  return x * kRadiansPerDegree;
}

int math_atan2(lua_State* L) {
  pushd(L, std::atan2(argd(L, 1), argd(L, 2)));
  return 1;
}

int math_mod(lua_State* L) {
  // The result takes the sign of the dividend: mod(-5, 3) is -2.
  pushd(L, std::fmod(argd(L, 1), argd(L, 2)));
  return 1;
}

int math_pow(lua_State* L) {
  pushd(L, std::pow(argd(L, 1), argd(L, 2)));
  return 1;
}

int math_frexp(lua_State* L) {
  int e;
  // Splits x into m * 2^e with m at least 0.5 and below 1 in size: 8 gives 0.5 and 4. Zero gives 0
  // and 0.
  pushd(L, std::frexp(argd(L, 1), &e));
  lua_pushnumber(L, static_cast<lua_Number>(e));
  return 2;
}

int math_ldexp(lua_State* L) {
  pushd(L, std::ldexp(argd(L, 1), lua50_checkint(L, 2)));
  return 1;
}

int math_min(lua_State* L) {
  int n = lua_gettop(L);
  // At least one number is required, since a missing first argument raises an error.
  lua_Number dmin = lua50_checknumber(L, 1);
  for (int i = 2; i <= n; i++) {
    lua_Number d = lua50_checknumber(L, i);
    // A later NaN fails the comparison and is passed over, but a NaN in first place stays the
    // result; math_max behaves alike.
    if (d < dmin) dmin = d;
  }
  lua_pushnumber(L, dmin);
  return 1;
}

int math_max(lua_State* L) {
  int n = lua_gettop(L);
  lua_Number dmax = lua50_checknumber(L, 1);
  for (int i = 2; i <= n; i++) {
    lua_Number d = lua50_checknumber(L, i);
    if (d > dmax) dmax = d;
  }
  lua_pushnumber(L, dmax);
  return 1;
}

// The `%' keeps r below 1 even where rand() may reach RAND_MAX.
int math_random(lua_State* L) {
  double r = static_cast<double>(std::rand() % RAND_MAX) / static_cast<double>(RAND_MAX);
  switch (lua_gettop(L)) {
    case 0:
      pushd(L, r);
      break;
    case 1: {
      int u = lua50_checkint(L, 1);
      if (u < 1) lua50_argerror(L, 1, "interval is empty");
      // As r is below 1, the floor runs from 0 to u - 1: r = 0.5 with u = 6 gives 3, then 4.
      pushd(L, static_cast<double>(VkSatS32(std::floor(r * u)) + 1));
      break;
    }
    case 2: {
      int l = lua50_checkint(L, 1);
      int u = lua50_checkint(L, 2);
      if (l > u) lua50_argerror(L, 2, "interval is empty");
      // Computed in double because u - l + 1 can exceed an int. For 3 to 5 the span is 3, and r =
      // 0.5 gives 1 + 3 = 4.
      double span = static_cast<double>(u) - static_cast<double>(l) + 1.0;
      pushd(L, static_cast<double>(VkSatS32(std::floor(r * span))) + l);
      break;
    }
    default:
      // Doesn't return, so the code after the switch runs only with a result pushed.
      lua50_error(L, "wrong number of arguments");
  }
  return 1;
}

int math_randomseed(lua_State* L) {
  // The same seed repeats the same sequence; a negative one wraps to a large unsigned value.
  std::srand(static_cast<unsigned>(lua50_checkint(L, 1)));
  return 0;
}

const lua50_Reg math_funcs[] = {
    {"abs", unary<absd>},     {"sin", unary<sind>},    {"cos", unary<cosd>},
    {"tan", unary<tand>},     {"asin", unary<asind>},  {"acos", unary<acosd>},
    {"atan", unary<atand>},   {"atan2", math_atan2},   {"ceil", unary<ceild>},
    {"floor", unary<floord>}, {"mod", math_mod},       {"frexp", math_frexp},
    {"ldexp", math_ldexp},    {"sqrt", unary<sqrtd>},  {"min", math_min},
    {"max", math_max},        {"log", unary<logd>},    {"log10", unary<log10d>},
    {"exp", unary<expd>},     {"deg", unary<degd>},    {"pow", math_pow},
    {"rad", unary<radd>},     {"random", math_random}, {"randomseed", math_randomseed},
    {nullptr, nullptr}};

}  // namespace

void lua50_openmath(lua_State* L) {
  lua_pushliteral(L, "math");
  lua_newtable(L);
  lua50_register(L, math_funcs);
  lua_pushliteral(L, "pi");
  lua_pushnumber(L, static_cast<lua_Number>(kPi));
  lua_settable(L, -3);
  // The name pushed at the start still lies under the finished table, so this stores the pair and
  // empties the stack of both.
  lua_settable(L, LUA_GLOBALSINDEX);
  lua_pushliteral(L, "__pow");
  lua_pushcfunction(L, math_pow);
  lua_settable(L, LUA_GLOBALSINDEX);
}
