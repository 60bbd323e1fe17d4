// One flat colour, unlit: the mark of a surface whose texture could not be found.
uniform vec4 _Color;
out vec4 o_color;

void main() {
  o_color = _Color;
}
