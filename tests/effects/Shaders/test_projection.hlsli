// The display's pixel projection: the rows of its matrix in the first four vertex registers.
float4 projectionRow0 : register(c0);
float4 projectionRow1 : register(c1);
float4 projectionRow2 : register(c2);
float4 projectionRow3 : register(c3);

float4 Project(float4 position)
{
    return position.x * projectionRow0 + position.y * projectionRow1 +
           position.z * projectionRow2 + projectionRow3;
}
