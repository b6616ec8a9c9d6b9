/* The other way to reach screen readers, for a cost comparison only
 * (bench/a11y/measure.sh): at-spi2-core's ATK bridge, the adaptor GTK 3
 * programs use, serving a tree like the demonstration's (an application, a
 * frame, four push buttons) from a GLib main loop. With PROBE_NO_BRIDGE=1
 * in the environment it builds the same tree and waits without the bridge: the floor.
 * Not part of the library. */
#include <atk-bridge.h>
#include <atk/atk.h>
#include <glib.h>
#include <string.h>

typedef struct {
    AtkObject parent;
    GPtrArray *children;
} ProbeNode;
typedef struct {
    AtkObjectClass parent;
} ProbeNodeClass;

G_DEFINE_TYPE(ProbeNode, probe_node, ATK_TYPE_OBJECT)

static gint n_children(AtkObject *o) { return (gint)((ProbeNode *)o)->children->len; }
static AtkObject *ref_child(AtkObject *o, gint i) {
    GPtrArray *c = ((ProbeNode *)o)->children;
    return i >= 0 && (guint)i < c->len ? g_object_ref(g_ptr_array_index(c, i)) : NULL;
}
static gint index_in_parent(AtkObject *o) {
    AtkObject *p = atk_object_get_parent(o);
    if (!p) return -1;
    GPtrArray *c = ((ProbeNode *)p)->children;
    for (guint i = 0; i < c->len; ++i)
        if (g_ptr_array_index(c, i) == o) return (gint)i;
    return -1;
}
static AtkStateSet *ref_state_set(AtkObject *o) {
    AtkStateSet *s = ATK_OBJECT_CLASS(probe_node_parent_class)->ref_state_set(o);
    atk_state_set_add_state(s, ATK_STATE_ENABLED);
    atk_state_set_add_state(s, ATK_STATE_SENSITIVE);
    atk_state_set_add_state(s, ATK_STATE_VISIBLE);
    atk_state_set_add_state(s, ATK_STATE_SHOWING);
    if (atk_object_get_role(o) == ATK_ROLE_PUSH_BUTTON) atk_state_set_add_state(s, ATK_STATE_FOCUSABLE);
    return s;
}
static void probe_node_init(ProbeNode *n) { n->children = g_ptr_array_new(); }
static void probe_node_class_init(ProbeNodeClass *k) {
    AtkObjectClass *a = ATK_OBJECT_CLASS(k);
    a->get_n_children = n_children;
    a->ref_child = ref_child;
    a->get_index_in_parent = index_in_parent;
    a->ref_state_set = ref_state_set;
}

static AtkObject *make(const char *name, AtkRole role, AtkObject *parent) {
    AtkObject *o = g_object_new(probe_node_get_type(), NULL);
    atk_object_set_name(o, name);
    atk_object_set_role(o, role);
    if (parent) {
        atk_object_set_parent(o, parent);
        g_ptr_array_add(((ProbeNode *)parent)->children, o);
    }
    return o;
}

static AtkObject *root;
static AtkObject *get_root(void) { return root; }
static const gchar *toolkit_name(void) { return "probe"; }
static const gchar *toolkit_version(void) { return "1.0"; }

int main(int argc, char **argv) {
    root = make("atk-probe", ATK_ROLE_APPLICATION, NULL);
    AtkObject *frame = make("Fenêtre windows", ATK_ROLE_FRAME, root);
    for (int i = 0; i < 4; ++i) make(i < 3 ? "Un simple bouton" : "Bouton normal", ATK_ROLE_PUSH_BUTTON, frame);
    AtkUtilClass *util = g_type_class_ref(ATK_TYPE_UTIL);
    util->get_root = get_root;
    util->get_toolkit_name = toolkit_name;
    util->get_toolkit_version = toolkit_version;
    const char *no_bridge = g_getenv("PROBE_NO_BRIDGE");
    if (!(no_bridge && strcmp(no_bridge, "1") == 0)) atk_bridge_adaptor_init(&argc, &argv);
    g_main_loop_run(g_main_loop_new(NULL, FALSE));
    return 0;
}
