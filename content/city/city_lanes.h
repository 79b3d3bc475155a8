#pragma once
// The route as a rider follows it on the city's roads: along each road on the kerb-side lane of the
// direction of travel (traffic keeps right), and through each junction on a curve from the lane it
// comes in on to the lane it leaves on. The navigation mesh's route hugs the inside of every corner
// and cuts across junctions; this path is what the ribbon shows.
#include <vector>

#include <glm/glm.hpp>

namespace courier::content {

struct CityPlan;

// The middle of the kerb-side lane for travel along `alongX` in direction `sign` (+1 or -1) on
// road `road` (an index into roadZ for a road along X, into roadX for one along Z): the other
// coordinate, across the road.
float kerbLaneCentre(const CityPlan& plan, bool alongX, int road, float sign);

// `points` (a route sampled about a metre apart, from the rider onwards) moved onto the lanes and
// through the junctions' curves, at the road's height. Points off the roads stay where they are.
// `reachesTarget`: the last point is the route's end, which the path then eases across to.
std::vector<glm::vec3> laneRibbon(const CityPlan& plan, const std::vector<glm::vec3>& points,
                                  bool reachesTarget);

}  // namespace courier::content
